import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cartesOuvertes, fermerToutesCartes, isCarteOuverte } from '../../base/registre-cartes';
import { clipConfig, configClipDefaut, declencherClip, evenementCourant } from '../../features/communaute/clips-bienvenue';
import { traduire } from '../../base/textes';
import { fusionnerTextes } from '../../base/textes';
import { TEXTES } from '../../../textes';
import { notifications } from '../../base/notifications';
import { etatConnexion, sceneActive, scenes as scenesObs } from '../../features/obs';
import { padNumeriqueStore } from '../../features/pad-numerique/store';
import { ParametresMemoire } from '../../test/parametres-memoire';
import { PontMemoire } from '../../test/pont-memoire';
import { ACTIONS_RACCOURCIS, CARTES_RACCOURCIS, RACCOURCIS_DEFAUT } from '../../features/raccourcis/actions';
import { brancherRaccourcis, volumeApres } from './actions';
import { indiceCirculaire, libelleCombinaison, validerCombinaison, type Combinaison } from '../../modeles/raccourcis';

const banc = vi.hoisted(() => ({ fichier: null as unknown as import('../../test/parametres-memoire').ParametresMemoire }));
vi.mock('../../base/parametres-ui', () => ({ ouvrirParametres: () => banc.fichier.ouvrir() }));

const R = await import('../../features/raccourcis/store');
brancherRaccourcis();

let pont: PontMemoire;
beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  banc.fichier = new ParametresMemoire();
  pont = new PontMemoire({ raccourcis_definir: (a: Record<string, unknown>) => (a.raccourcis as unknown[]).length }).installer();
  R.raccourcisStore.set({});
  R.raccourcisActifs.set(true);
  R.captureRaccourciEnCours.set(false);
  R.libellesDisposition.set({});
  notifications.set([]);
});
afterEach(async () => {
  await R.arreterRaccourcis();
  vi.runOnlyPendingTimers();
  PontMemoire.retirer();
  fermerToutesCartes();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const c = (code: string, mods: Partial<Record<'ctrl' | 'shift' | 'alt' | 'meta', boolean>> = {}): Combinaison => ({ code, ...mods });
const tables = (cmd: string) => pont.appels.filter((a) => a.cmd === cmd).map((a) => a.args);
const dernierTexte = () => get(notifications).at(-1)?.message;
const fr = { KeyQ: 'A', KeyA: 'Q', KeyW: 'Z', KeyZ: 'W', Semicolon: 'M', KeyM: ',' };
const us = { KeyQ: 'Q', KeyA: 'A', KeyW: 'W', KeyZ: 'Z', Semicolon: ';', KeyM: 'M' };

describe('combinations', () => {
  it.each([
    ['a bare letter', c('KeyS'), traduire('raccourcis.modificateurRequis')],
    ['bare F5', c('F5'), null],
    ['bare Numpad3', c('Numpad3'), null],
    ['bare Insert', c('Insert'), null],
    ['bare Pause', c('Pause'), null],
    ['bare F21', c('F21'), traduire('raccourcis.modificateurRequis')],
    ['bare NumpadEnter', c('NumpadEnter'), traduire('raccourcis.modificateurRequis')],
    ['Tab with every modifier', c('Tab', { ctrl: true, shift: true, alt: true, meta: true }), 'The key "Tab" is reserved by the system.'],
    ['CapsLock with Ctrl', c('CapsLock', { ctrl: true }), 'The key "CapsLock" is reserved by the system.'],
    ['a modifier alone', c('ShiftLeft', { shift: true }), traduire('raccourcis.modificateurSeul')],
    ['no key', c(''), 'Aucune touche détectée.'],
    ['Super and a letter', c('KeyE', { meta: true }), null],
    // Keys the core cannot watch are not refused here: the core drops them with its own warning.
    ['the keypad equal with Ctrl', c('NumpadEqual', { ctrl: true }), null],
  ])('%s', (_, combinaison, raison) => {
    expect(validerCombinaison(combinaison)).toEqual(raison === null ? { valide: true } : { valide: false, raison });
  });

  it.each([
    [c('KeyQ', { ctrl: true, shift: true }), fr, 'Ctrl + Maj + A'],
    [c('KeyQ', { ctrl: true, shift: true }), us, 'Ctrl + Maj + Q'],
    [c('KeyW', { ctrl: true, shift: true }), fr, 'Ctrl + Maj + Z'],
    [c('Semicolon', { alt: true }), fr, 'Alt + M'],
    [c('Semicolon', { alt: true }), us, 'Alt + ;'],
    // Without the layout's labels: the key's letter and the fixed table.
    [c('Semicolon', { alt: true, meta: true }), {}, 'Alt + Super + M'],
    [c('Digit1', { ctrl: true }), fr, 'Ctrl + 1'],
    [c('Numpad7', { shift: true }), fr, 'Maj + Pavé 7'],
    [c('NumpadSubtract', { ctrl: true }), us, 'Ctrl + Pavé −'],
    [c('ArrowRight', { ctrl: true, alt: true }), fr, 'Ctrl + Alt + →'],
    [c('F13', {}), fr, 'F13'],
    [null, fr, ''],
  ])('%o with %o reads %s', (combinaison, disposition, texte) => {
    expect(libelleCombinaison(combinaison, disposition)).toBe(texte);
  });

  it.each([
    [0, 1, 3, 1],
    [2, 1, 3, 0],
    [0, -1, 3, 2],
    [-1, 1, 3, 0],
    [-1, -1, 3, 1],
    [-1, -1, 1, 0],
  ])('indiceCirculaire(%i, %i, %i) = %i', (i, pas, n, attendu) => {
    expect(indiceCirculaire(i, pas, n)).toBe(attendu);
  });

  it.each([
    [0.98, 0.05, 1],
    [1, 0.05, 1],
    [0.5, -0.05, 0.45],
    [0.02, -0.05, 0],
  ])('volume %d stepped by %d is %d', (volume, pas, attendu) => {
    expect(volumeApres(volume, pas)).toBeCloseTo(attendu, 10);
  });
});

describe('action table', () => {
  it('holds the 36 actions then the 23 cards, with label keys in both languages', () => {
    expect(ACTIONS_RACCOURCIS).toHaveLength(59);
    expect(ACTIONS_RACCOURCIS.slice(0, 3).map((a) => [a.id, a.cleLibelle, a.categorie])).toEqual([
      ['stream:toggle', 'raccourcis.actions.stream_toggle', 'stream'],
      ['record:toggle', 'raccourcis.actions.record_toggle', 'stream'],
      ['record:pause-toggle', 'raccourcis.actions.record_pause_toggle', 'stream'],
    ]);
    expect(ACTIONS_RACCOURCIS[35].id).toBe('diffusion:toggle-fenetre');
    expect(ACTIONS_RACCOURCIS[36]).toMatchObject({ id: 'carte:connexions', cleLibelle: 'raccourcis.cartes.connexions', categorie: 'interface' });
    expect(CARTES_RACCOURCIS.at(-1)).toEqual(['stats-stream', 'raccourcis.cartes.statsStream']);
    const texte = (table: unknown, cle: string) => cle.split('.').reduce<unknown>((o, k) => (o as Record<string, unknown>)?.[k], table);
    for (const a of ACTIONS_RACCOURCIS) {
      for (const table of Object.values(fusionnerTextes(TEXTES))) expect(typeof texte(table, a.cleLibelle), a.cleLibelle).toBe('string');
    }
    expect(Object.keys(RACCOURCIS_DEFAUT)).toHaveLength(11);
    expect(Object.values(RACCOURCIS_DEFAUT).some((d) => d.meta)).toBe(false);
  });
});

describe('loading', () => {
  it.each([
    ['nothing stored: the defaults, on, written at once', {}, RACCOURCIS_DEFAUT, true, true],
    ['empty bindings stay empty', { 'raccourcis-clavier': { assignations: {}, actif: true } }, {}, true, false],
    ['an absent flag is on', { 'raccourcis-clavier': { assignations: { 'pad:toggle': c('F5') } } }, { 'pad:toggle': c('F5') }, true, false],
    ['off only when exactly false', { 'raccourcis-clavier': { assignations: {}, actif: false } }, {}, false, false],
    ['a flag of another kind is on', { 'raccourcis-clavier': { assignations: {}, actif: 'non' } }, {}, true, false],
    ['a value without bindings: the defaults', { 'raccourcis-clavier': { actif: false } }, RACCOURCIS_DEFAUT, true, true],
  ])('%s', async (_, initiales, assignations, actifs, ecrit) => {
    banc.fichier = new ParametresMemoire(initiales);
    await R.chargerRaccourcis();
    expect(get(R.raccourcisStore)).toEqual(assignations);
    expect(get(R.raccourcisActifs)).toBe(actifs);
    if (ecrit) expect(banc.fichier.enregistre.get('raccourcis-clavier')).toEqual({ assignations: RACCOURCIS_DEFAUT, actif: true });
    else expect(banc.fichier.journal).not.toContain('save');
    expect(pont.commandes().includes('raccourcis_demarrer')).toBe(actifs);
  });

  it('an unreadable file keeps the values and still starts', async () => {
    banc.fichier.echecs.get = 'illisible';
    R.raccourcisStore.set({ 'pad:toggle': c('F6') });
    await R.chargerRaccourcis();
    expect(get(R.raccourcisStore)).toEqual({ 'pad:toggle': c('F6') });
    expect(console.warn).toHaveBeenCalledWith('[Raccourcis] Chargement échoué :', 'illisible');
    expect(pont.commandes()).toContain('raccourcis_demarrer');
  });

  it('sends only bindings of known actions, counts and saves all of them', async () => {
    banc.fichier = new ParametresMemoire({
      'raccourcis-clavier': { assignations: { 'vieille:action': c('KeyV', { ctrl: true }), 'pad:toggle': { code: 'F5', alt: 1 } }, actif: true },
    });
    await R.chargerRaccourcis();
    expect(get(R.nombreRaccourcis)).toBe(2);
    expect(tables('raccourcis_definir')).toEqual([
      { raccourcis: [{ id: 'pad:toggle', code: 'F5', ctrl: false, shift: false, alt: true, meta: false }] },
    ]);
    await R.retirerRaccourci('pad:toggle');
    vi.advanceTimersByTime(300);
    await vi.runAllTimersAsync();
    expect(banc.fichier.enregistre.get('raccourcis-clavier')).toEqual({
      assignations: { 'vieille:action': c('KeyV', { ctrl: true }) },
      actif: true,
    });
  });

  it('asks the core for the layout labels', async () => {
    pont.reponses.clavier_libelles_touches = { KeyQ: 'A', Semicolon: 'M' };
    await R.chargerRaccourcis();
    await vi.waitFor(() => expect(get(R.libellesDisposition)).toEqual({ KeyQ: 'A', Semicolon: 'M' }));
  });
});

describe('binding', () => {
  beforeEach(() => R.raccourcisStore.set(structuredClone(RACCOURCIS_DEFAUT)));

  it('refuses a combination held by another action, naming it; the same action may take it again', async () => {
    const ctrlMajS = c('KeyS', { ctrl: true, shift: true });
    expect(await R.assignerRaccourci('record:toggle', ctrlMajS)).toEqual({
      ok: false,
      raison: 'Ctrl + Maj + S is already used by "Start / stop stream".',
    });
    expect(await R.assignerRaccourci('stream:toggle', { ...ctrlMajS, alt: false })).toEqual({ ok: true });
    expect(await R.assignerRaccourci('inconnue', c('F5'))).toEqual({ ok: false, raison: 'Unknown action.' });
    expect(await R.assignerRaccourci('pad:toggle', c('KeyS'))).toEqual({ ok: false, raison: traduire('raccourcis.modificateurRequis') });
    // A binding held by an id the table no longer has is named by its id.
    R.raccourcisStore.update((a) => ({ ...a, 'vieille:action': c('F8') }));
    expect(await R.assignerRaccourci('pad:toggle', c('F8'))).toEqual({ ok: false, raison: 'F8 is already used by "vieille:action".' });
  });

  it('the conflict text shows the layout labels', async () => {
    R.libellesDisposition.set(fr);
    expect(await R.assignerRaccourci('pad:toggle', c('KeyW', { ctrl: true, shift: true }))).toEqual({
      ok: false,
      raison: 'Ctrl + Maj + Z is already used by "Close all cards".',
    });
  });

  it('every change sends the whole table, started or not, and saves 300 ms after the last one', async () => {
    await R.assignerRaccourci('pad:toggle', c('F5'));
    vi.advanceTimersByTime(200);
    await R.retirerRaccourci('stream:toggle');
    vi.advanceTimersByTime(299);
    expect(banc.fichier.journal).not.toContain('save');
    vi.advanceTimersByTime(1);
    await vi.waitFor(() => expect(banc.fichier.journal).toContain('save'));
    expect(tables('raccourcis_definir').map((t) => (t.raccourcis as unknown[]).length)).toEqual([12, 11]);
    await R.effacerRaccourcis();
    await R.restaurerRaccourcisDefaut();
    expect(tables('raccourcis_definir').map((t) => (t.raccourcis as unknown[]).length)).toEqual([12, 11, 0, 11]);
    expect(pont.commandes()).not.toContain('raccourcis_demarrer');
  });
});

describe('firing', () => {
  async function demarrer(assignations: Record<string, Combinaison> = {}) {
    banc.fichier = new ParametresMemoire({ 'raccourcis-clavier': { assignations, actif: true } });
    await R.chargerRaccourcis();
  }
  const tirer = async (id: string) => {
    pont.recevoir('raccourci:declenche', { id });
    // The action runs on its own; notifications stay for seconds.
    await vi.advanceTimersByTimeAsync(1);
  };

  it('runs the fired action, unless a capture runs or shortcuts are off', async () => {
    await demarrer();
    await tirer('carte:planning');
    expect(isCarteOuverte('planning')).toBe(true);
    R.captureRaccourciEnCours.set(true);
    await tirer('carte:planning');
    R.captureRaccourciEnCours.set(false);
    R.raccourcisActifs.set(false);
    await tirer('carte:planning');
    expect(isCarteOuverte('planning')).toBe(true);
    R.raccourcisActifs.set(true);
    await tirer('carte:planning');
    expect(isCarteOuverte('planning')).toBe(false);
    await tirer('inconnue');
    expect(console.warn).toHaveBeenCalledWith('[Raccourcis] Action inconnue :', 'inconnue');
  });

  it('starts once, stops once, and a failed start leaves no listener behind', async () => {
    const erreurs = vi.spyOn(console, 'error').mockImplementation(() => {});
    pont.reponses.raccourcis_demarrer = new Error('aucun affichage X11');
    await demarrer();
    expect(erreurs).toHaveBeenCalledWith('[Raccourcis] Démarrage échoué :', 'aucun affichage X11');
    expect(dernierTexte()).toBe('Keyboard shortcuts could not start.');
    expect(pont.nombreEcouteurs('raccourci:declenche')).toBe(0);
    delete pont.reponses.raccourcis_demarrer;
    await Promise.all([R.definirRaccourcisActifs(true), R.definirRaccourcisActifs(true)]);
    expect(pont.commandes().filter((x) => x === 'raccourcis_demarrer')).toHaveLength(2);
    expect(pont.nombreEcouteurs('raccourci:declenche')).toBe(1);
    await tirer('carte:planning');
    expect(get(cartesOuvertes).size).toBe(1);
    await Promise.all([R.definirRaccourcisActifs(false), R.arreterRaccourcis()]);
    expect(pont.commandes().filter((x) => x === 'raccourcis_arreter')).toHaveLength(1);
    expect(pont.nombreEcouteurs('raccourci:declenche')).toBe(0);
  });

  it('OBS actions need OBS: disconnected, a warning and nothing sent', async () => {
    await demarrer();
    etatConnexion.set('deconnecte');
    await tirer('stream:toggle');
    expect(dernierTexte()).toBe('OBS is not connected — shortcut ignored.');
    expect(pont.commandes()).not.toContain('obs_start_stream');
  });

  it('next and previous OBS scene from a program scene missing from the list: the first, then the one before the last', async () => {
    await demarrer();
    etatConnexion.set('connecte');
    scenesObs.set(['Jeu', 'Pause', 'Fin']);
    sceneActive.set('Ailleurs');
    await tirer('obs:scene-suivante');
    expect(tables('obs_changer_scene')).toEqual([{ nomScene: 'Jeu' }]);
    sceneActive.set('Ailleurs');
    await tirer('obs:scene-precedente');
    expect(tables('obs_changer_scene').at(-1)).toEqual({ nomScene: 'Pause' });
    etatConnexion.set('deconnecte');
  });

  it('pad range steps wrap; play/pause on an empty playlist says so', async () => {
    await demarrer();
    padNumeriqueStore.set({ actif: false, plageActuelle: 0, touches: {} });
    await tirer('pad:plage-precedente');
    expect(get(padNumeriqueStore).plageActuelle).toBe(2);
    await tirer('pad:toggle');
    expect(get(padNumeriqueStore).actif).toBe(true);
    await tirer('musique:play-pause');
    expect(dernierTexte()).toBe('The playlist is empty.');
    padNumeriqueStore.set({ actif: false, plageActuelle: 0, touches: {} });
  });

  it('"clip:arreter" cuts the welcome clip on stream at once', async () => {
    await demarrer();
    clipConfig.set(configClipDefaut());
    expect(declencherClip('manuel', 'Viewer1')).toBe(true);
    expect(get(evenementCourant)).toMatchObject({ type: 'manuel', pseudo: 'Viewer1' });
    await tirer('clip:arreter');
    expect(get(evenementCourant)).toBeNull();
    expect(console.warn).not.toHaveBeenCalledWith(expect.stringContaining('pas encore disponible'));
    vi.advanceTimersByTime(15000);
    expect(get(evenementCourant)).toBeNull();
  });

  it('a failing action is reported with its label', async () => {
    const erreurs = vi.spyOn(console, 'error').mockImplementation(() => {});
    await demarrer();
    const action = ACTIONS_RACCOURCIS.find((a) => a.id === 'transitions:declencher')!;
    vi.spyOn(action, 'executer').mockRejectedValue('boum');
    expect(await R.executerActionRaccourci('transitions:declencher')).toBe(false);
    expect(erreurs).toHaveBeenCalledWith("[Raccourcis] Échec de l'action transitions:declencher :", 'boum');
    expect(dernierTexte()).toBe('The shortcut "Trigger a transition" failed.');
  });
});
