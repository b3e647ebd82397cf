import { get } from 'svelte/store';
import { describe, expect, it, vi } from 'vitest';
import { chargerObs, preparerTestsObs } from '../../test/store-obs';

preparerTestsObs();

/** An answer `ms` later (by the fake clock). */
const apres = <T>(ms: number, valeur: T) => () => new Promise<T>((fin) => setTimeout(() => fin(valeur), ms));

describe('scene list', () => {
  it.each([
    // Changes at 20, 40, 60 ms during a 100 ms listing: one more, 200 ms after the last.
    [100, [20, 20, 20], [0, 260]],
    // Changes at 50, 150, 250 ms during a 500 ms listing: at 450 ms the first still runs, so the timer arms
    // itself once more and the second listing goes at 650 ms.
    [500, [50, 100, 100], [0, 650]],
  ])('keeps one listing in flight: changes during a %i ms listing give one more', async (duree, pas, attendu) => {
    const { obs, pont, envois } = await chargerObs({ obs_lister_scenes: apres(duree, { scenes: ['A'], sceneActive: 'A' }) });
    const arreter = await obs.initialiserEcouteurEvenements();
    await vi.advanceTimersByTimeAsync(0);
    const debut = Date.now();
    void obs.rafraichirScenes();
    for (const t of pas) {
      await vi.advanceTimersByTimeAsync(t);
      pont.recevoir('obs:scenes-modifiees', {});
    }
    await vi.advanceTimersByTimeAsync(2000);
    expect(envois.filter((e) => e.cmd === 'obs_lister_scenes').map((e) => e.t - debut)).toEqual(attendu);
    await arreter();
  });

  it('captures the thumbnails of the list OBS now has after a change of its scenes', async () => {
    const { obs, pont } = await chargerObs({
      obs_lister_scenes: apres(100, { scenes: ['A', 'Nouvelle'], sceneActive: 'A' }),
      obs_capturer_source: (a: Record<string, unknown>) => `img-${a.nomSource}`,
    });
    obs.scenes.set(['A', 'Supprimee']);
    obs.sceneActive.set('A');
    const arreter = await obs.initialiserEcouteurEvenements();
    pont.recevoir('obs:scenes-modifiees', {});
    await vi.advanceTimersByTimeAsync(200);
    expect(get(obs.miniaturesScenes)).toEqual([
      { nom: 'A', miniature: 'img-A' },
      { nom: 'Nouvelle', miniature: 'img-Nouvelle' },
    ]);
    await arreter();
  });

  it('keeps the list when the listing fails, and a scene whose capture fails with a null thumbnail', async () => {
    const { obs, pont } = await chargerObs({
      obs_lister_scenes: new Error('Non connecté à OBS'),
      obs_capturer_source: (a: Record<string, unknown>) => (a.nomSource === 'B' ? new Error('600') : 'data:image/png;base64,QQ=='),
    });
    obs.scenes.set(['A', 'B']);
    await obs.rafraichirScenes();
    await obs.rafraichirMiniaturesScenes();
    expect(get(obs.scenes)).toEqual(['A', 'B']);
    expect(get(obs.miniaturesScenes)).toEqual([
      { nom: 'A', miniature: 'data:image/png;base64,QQ==' },
      { nom: 'B', miniature: null },
    ]);
    expect(get(obs.chargementMiniaturesScenes)).toBe(false);
    expect(pont.commandes().filter((c) => c === 'obs_capturer_source')).toHaveLength(2);
  });

  it('switches the program scene only when OBS accepts, then reads its sources', async () => {
    const { obs, pont } = await chargerObs({
      obs_changer_scene: (a: Record<string, unknown>) =>
        a.nomScene === 'B' ? null : new Error('Requête SetCurrentProgramScene échouée : No source was found'),
      obs_lister_sources_scene: [
        { nom: 'Cam', typeSource: 'v4l2_input', index: 0 },
        { nom: 'Texte', typeSource: 'text_ft2_source_v2', index: 1 },
      ],
      obs_capturer_source: (a: Record<string, unknown>) => (a.nomSource === 'Cam' ? new Error('non') : 'QkI='),
    });
    obs.sceneActive.set('A');
    await obs.changerScene('C');
    expect([get(obs.sceneActive), pont.commandes()]).toEqual(['A', ['obs_changer_scene']]);
    await obs.changerScene('B');
    expect(get(obs.sceneActive)).toBe('B');
    expect(pont.appels.find((a) => a.cmd === 'obs_lister_sources_scene')?.args).toEqual({ nomScene: 'B' });
    expect(get(obs.sourcesScene)).toEqual([
      { nom: 'Cam', typeSource: 'v4l2_input', index: 0, miniature: null },
      { nom: 'Texte', typeSource: 'text_ft2_source_v2', index: 1, miniature: 'QkI=' },
    ]);
  });
});

describe('after a connection', () => {
  it('on an empty OBS: four listings 500, 1000 and 2000 ms apart, the program scene, sources, thumbnails, profiles, and the broadcast 800 ms later', async () => {
    let listages = 0;
    const { obs, pont, envois } = await chargerObs({
      obs_lister_scenes: () =>
        ++listages < 4 ? { scenes: [], sceneActive: null } : { scenes: ['Tessaron'], sceneActive: 'Tessaron' },
      obs_auto_configurer: { action: 'configure', actions: ['Scène « Tessaron » créée'], scenes: ['Tessaron'], sceneActive: 'Tessaron', overlay: 'navigateur' },
      obs_lister_sources_scene: [{ nom: 'QIV', typeSource: 'xcomposite_input', index: 0 }],
      obs_capturer_source: 'QQ==',
      obs_lister_profils: { profils: ['P', 'QA'], profilActif: 'P' },
    });
    const arreter = await obs.initialiserEcouteurEvenements();
    await vi.advanceTimersByTimeAsync(0);
    const debut = Date.now();
    const deja = envois.length;
    pont.recevoir('obs:connexion', { etat: 'connecte', erreur: null });
    pont.recevoir('obs:connexion', { etat: 'connecte', erreur: null });
    await vi.advanceTimersByTimeAsync(5000);
    const suite = envois.slice(deja).map((e) => `${e.t - debut} ${e.cmd}`);
    expect(suite).toEqual([
      '0 obs_lister_scenes',
      '500 obs_lister_scenes',
      '1500 obs_lister_scenes',
      '3500 obs_lister_scenes',
      '3500 obs_auto_configurer',
      '3500 obs_lister_scenes',
      '3500 obs_lister_sources_scene',
      '3500 obs_capturer_source',
      '3500 obs_capturer_source',
      '3500 obs_lister_profils',
      '4300 diffusion_rafraichir',
    ]);
    expect([get(obs.autoConfigStatut), get(obs.autoConfigResultat)?.actions]).toEqual(['termine', ['Scène « Tessaron » créée']]);
    expect([get(obs.profils), get(obs.profilActif)]).toEqual([['P', 'QA'], 'P']);
    await arreter();
  });

  it('leaves an OBS with scenes of its own alone and says how to add the program scene', async () => {
    const { obs, pont, notifications } = await chargerObs({ obs_lister_scenes: { scenes: ['Jeu'], sceneActive: 'Jeu' } });
    const arreter = await obs.initialiserEcouteurEvenements();
    pont.recevoir('obs:connexion', { etat: 'connecte', erreur: null });
    await vi.advanceTimersByTimeAsync(1000);
    expect(pont.commandes()).not.toContain('obs_auto_configurer');
    expect(pont.commandes()).toEqual(expect.arrayContaining(['obs_lister_profils', 'diffusion_rafraichir']));
    expect(notifications).toEqual([
      'info 6000: OBS connecté. Pour activer la diffusion QIV, ouvrez la modale de bienvenue et cliquez « Recréer la source QIV ».',
    ]);
    await arreter();
  });

  it('marks a failed automatic configuration without notifying', async () => {
    const { obs, pont, notifications } = await chargerObs({
      obs_lister_scenes: { scenes: ['Tessaron'], sceneActive: 'Tessaron' },
      obs_auto_configurer: new Error('Le nom « QIV » est déjà utilisé par une scène OBS.'),
    });
    const arreter = await obs.initialiserEcouteurEvenements();
    pont.recevoir('obs:connexion', { etat: 'connecte', erreur: null });
    await vi.advanceTimersByTimeAsync(1000);
    expect([get(obs.autoConfigStatut), notifications]).toEqual(['erreur', []]);
    expect(pont.commandes()).toContain('diffusion_rafraichir');
    await arreter();
  });

  it('applies the scene, profile, stream and recording events', async () => {
    const { obs, pont } = await chargerObs({ obs_lister_sources_scene: [] });
    const arreter = await obs.initialiserEcouteurEvenements();
    pont.recevoir('obs:scene-change', { nomScene: 'Jeu' });
    pont.recevoir('obs:profil-change', { nomProfil: 'QA' });
    pont.recevoir('obs:stream-change', { actif: true, duree: 0, etat: 'OBS_WEBSOCKET_OUTPUT_STARTED', octets: 0 });
    pont.recevoir('obs:record-change', { actif: true, chemin: '/v/a.mkv', duree: 0, etat: 'OBS_WEBSOCKET_OUTPUT_STARTED', octets: 0 });
    expect([get(obs.sceneActive), get(obs.profilActif), get(obs.streamActif), get(obs.streamEtat)]).toEqual([
      'Jeu',
      'QA',
      true,
      'OBS_WEBSOCKET_OUTPUT_STARTED',
    ]);
    expect([get(obs.recordActif), get(obs.recordChemin), get(obs.recordEtat)]).toEqual([true, '/v/a.mkv', 'OBS_WEBSOCKET_OUTPUT_STARTED']);
    pont.recevoir('obs:record-change', { actif: false, chemin: '', duree: 0, etat: '', octets: 0 });
    expect([get(obs.recordActif), get(obs.recordChemin), get(obs.recordEtat), get(obs.recordDuree)]).toEqual([false, '', '', 0]);
    await vi.advanceTimersByTimeAsync(0);
    expect(pont.appels.find((a) => a.cmd === 'obs_lister_sources_scene')?.args).toEqual({ nomScene: 'Jeu' });
    await arreter();
  });
});
