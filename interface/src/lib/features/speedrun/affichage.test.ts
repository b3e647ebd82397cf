import { flushSync, mount, unmount } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { langueStore } from '../../base/textes';
import { notifications } from '../../base/notifications';
import {
  appliquerEvenement,
  arreterEcouteSpeedrun,
  chargerPreferencesSpeedrun,
  chargerScriptAsl,
  chargerSplitsLss,
  demarrerSplitter,
  ecouterSpeedrun,
  etatInitialSpeedrun,
  hydraterSpeedrun,
  majSettingsSpeedrun,
  preferencesSpeedrunLues,
  snapshotSpeedrun,
  speedrunStore,
  type EtatSpeedrun,
  type EvenementSpeedrun,
} from './store';
import { reglageAsl } from '../../test/enregistrements';
import { magasinMemoire, PontMemoire } from '../../test/pont-memoire';
import { boutonsSpeedrun, formaterTempsPb, progressionSpeedrun } from './affichage';
import WidgetSpeedrun from '../../vues/widgets/WidgetSpeedrun.svelte';

type E = EvenementSpeedrun;
const suite = (etat: Partial<EtatSpeedrun>, evenements: E[]) =>
  evenements.reduce<EtatSpeedrun>((s, e) => appliquerEvenement(s, e), { ...etatInitialSpeedrun(), ...etat });

beforeEach(() => {
  speedrunStore.set(etatInitialSpeedrun());
  langueStore.set('fr');
});
afterEach(() => {
  arreterEcouteSpeedrun();
  PontMemoire.retirer();
  vi.restoreAllMocks();
  document.body.innerHTML = '';
});

describe('speedrun events', () => {
  const enCours = { actif: true, connecte: true, phase: 'Running', indexSplitCourant: 2, totalSplits: 5 } as const;
  it.each<[string, Partial<EtatSpeedrun>, E[], Partial<EtatSpeedrun>]>([
    ['split takes the index the engine counted', enCours, [{ type: 'split', time: '00:10.000', index: 3 }], { indexSplitCourant: 3, splits: [{ index: 3, time: '00:10.000' }] }],
    [
      'undo removes the split it undoes',
      {},
      [{ type: 'started' }, { type: 'split', index: 1, time: 'a' }, { type: 'split', index: 2, time: 'b' }, { type: 'splitUndone', index: 1 }],
      { indexSplitCourant: 1, splits: [{ index: 1, time: 'a' }] },
    ],
    ['time without game time shows the real time', {}, [{ type: 'time', realTime: '00:05.250', gameTime: null }], { tempsJeu: '00:05.250', tempsReel: '00:05.250' }],
    ['time with a game time prefers it', {}, [{ type: 'time', realTime: '00:05.250', gameTime: '00:04.000' }], { tempsJeu: '00:04.000' }],
    ['empty gameTime changes nothing', { tempsJeu: '00:01.000' }, [{ type: 'gameTime', time: '' }], { tempsJeu: '00:01.000' }],
    [
      'reset clears the run, keeps the splitter and the game',
      { ...enCours, tempsFinal: '01:00.000', splits: [{ index: 1, time: 'a' }], tempsJeu: '00:09.000' },
      [{ type: 'reset' }],
      { phase: 'NotRunning', indexSplitCourant: -1, tempsFinal: null, splits: [], tempsJeu: '00:00.00', actif: true, connecte: true, totalSplits: 5 },
    ],
    [
      'disconnected mid-run stops the run, keeps its splits and times',
      { ...enCours, splits: [{ index: 1, time: 'a' }], tempsJeu: '00:09.000', nomProcessus: 'jeu.exe', pidProcessus: 7 },
      [{ type: 'disconnected' }],
      { connecte: false, phase: 'NotRunning', indexSplitCourant: -1, splits: [{ index: 1, time: 'a' }], tempsJeu: '00:09.000', nomProcessus: null, pidProcessus: null },
    ],
    [
      'started clears the previous run’s splits and final time',
      { phase: 'NotRunning', splits: [{ index: 1, time: 'a' }], tempsFinal: '02:00.000', erreur: 'vieux' },
      [{ type: 'started' }],
      { phase: 'Running', indexSplitCourant: 0, splits: [], tempsFinal: null, erreur: null },
    ],
    ['resumed from NotRunning starts the run', {}, [{ type: 'resumed' }], { phase: 'Running', indexSplitCourant: 0 }],
    ['resumed after a pause keeps the index', { phase: 'Paused', indexSplitCourant: 2 }, [{ type: 'resumed' }], { phase: 'Running', indexSplitCourant: 2 }],
    ['ended keeps the final time', enCours, [{ type: 'ended', time: '12:34.567' }], { phase: 'Ended', tempsFinal: '12:34.567' }],
    ['connected then error', {}, [{ type: 'connected', process: 'jeu.exe', pid: 42 }, { type: 'error', message: 'boum' }], { connecte: true, nomProcessus: 'jeu.exe', pidProcessus: 42, erreur: 'boum' }],
    ['stopped', enCours, [{ type: 'stopped' }], { actif: false, connecte: false, phase: 'NotRunning' }],
    ['skip moves to the index the engine counted', enCours, [{ type: 'splitSkipped', index: 3 }], { indexSplitCourant: 3 }],
    ['a kind the page does not follow', enCours, [{ type: 'settings-list', settings: [] }], enCours],
  ])('%s', (_nom, depart, evenements, attendu) => {
    expect(suite(depart, evenements)).toMatchObject(attendu);
  });

  it('are followed once, and no more after the stop', () => {
    const pont = new PontMemoire().installer();
    ecouterSpeedrun();
    ecouterSpeedrun();
    expect(pont.nombreEcouteurs('speedrun:event')).toBe(1);
    pont.recevoir('speedrun:event', { type: 'started' });
    expect(get(speedrunStore)).toMatchObject({ phase: 'Running', indexSplitCourant: 0 });
    arreterEcouteSpeedrun();
    expect(pont.nombreEcouteurs('speedrun:event')).toBe(0);
  });
});

describe('store operations', () => {
  it('apply their own fields after the reply, over events that came first', async () => {
    const pont: PontMemoire = new PontMemoire({
      speedrun_demarrer: () => (pont.recevoir('speedrun:event', { type: 'started' }), null),
    }).installer();
    ecouterSpeedrun();
    speedrunStore.update((s) => ({ ...s, settings: [reglageAsl({ id: 'split', value: false })] }));
    await demarrerSplitter(4);
    expect(pont.appels.at(-1)).toEqual({ cmd: 'speedrun_demarrer', args: { totalSplits: 4, start: true, split: false, reset: true } });
    expect(get(speedrunStore)).toMatchObject({ actif: true, phase: 'NotRunning', indexSplitCourant: -1, totalSplits: 4 });
  });

  it('remember the script, its settings and the splits file; a failure is kept and passed on', async () => {
    const magasin = magasinMemoire();
    const reglages = [{ id: 'start', label: 'Start the timer', value: true, parent: null }];
    const pont = new PontMemoire({
      ...magasin.reponses,
      speedrun_charger_asl: reglages,
      speedrun_charger_lss: { nom_jeu: 'Jeu', nom_categorie: 'Any%', segments: [{ nom: 'A', pb_real_time: 1, pb_game_time: null }] },
    }).installer();
    expect(await chargerScriptAsl('C:\\runs\\jeu.asl')).toEqual(reglages);
    await chargerSplitsLss('/runs/jeu.lss');
    expect(get(speedrunStore)).toMatchObject({ nomScript: 'jeu.asl', totalSplits: 1, nomJeuLss: 'Jeu', nomCategorieLss: 'Any%' });
    expect(Object.fromEntries(magasin.enregistre)).toEqual({
      'speedrun-chemin-asl': 'C:\\runs\\jeu.asl',
      'speedrun-settings': reglages,
      'speedrun-chemin-lss': '/runs/jeu.lss',
    });

    speedrunStore.set(etatInitialSpeedrun());
    await chargerPreferencesSpeedrun();
    expect(get(speedrunStore)).toMatchObject({ cheminAsl: 'C:\\runs\\jeu.asl', nomScript: 'jeu.asl', cheminLss: '/runs/jeu.lss', settings: reglages });
    expect(pont.commandes()).not.toContain('speedrun_demarrer');

    pont.reponses.speedrun_charger_asl = new Error('Parse ASL: bloc ouvert');
    await expect(chargerScriptAsl('/x.asl')).rejects.toBe('Parse ASL: bloc ouvert');
    expect(get(speedrunStore).erreur).toBe('Parse ASL: bloc ouvert');
  });

  it('at start-up hand the remembered script to the engine with the chosen settings, and read the splits again', async () => {
    const reglagesDuScript = ['start', 'split', 'reset'].map((id) => ({ id, label: id, value: true, parent: null }));
    const sauves = [{ id: 'start', label: 'start', value: true, parent: null }, { id: 'reset', label: 'reset', value: false, parent: null }];
    const magasin = magasinMemoire({ 'speedrun-chemin-asl': '/runs/jeu.asl', 'speedrun-chemin-lss': '/runs/jeu.lss', 'speedrun-settings': sauves });
    const pont = new PontMemoire({
      ...magasin.reponses,
      speedrun_charger_asl: reglagesDuScript,
      speedrun_charger_lss: { nom_jeu: 'Jeu', nom_categorie: 'Any%', segments: [{ nom: 'A', pb_real_time: 3, pb_game_time: 2.5 }] },
    }).installer();
    await chargerPreferencesSpeedrun();
    expect(pont.appels.filter((a) => a.cmd.startsWith('speedrun_'))).toEqual([
      { cmd: 'speedrun_charger_asl', args: { path: '/runs/jeu.asl' } },
      { cmd: 'speedrun_charger_lss', args: { path: '/runs/jeu.lss' } },
    ]);
    expect(get(speedrunStore)).toMatchObject({ nomScript: 'jeu.asl', totalSplits: 1, nomJeuLss: 'Jeu', segmentsLss: [{ nom: 'A' }], erreur: null });
    expect(get(speedrunStore).settings.map((r) => [r.id, r.value])).toEqual([['start', true], ['split', true], ['reset', false]]);
    // Nothing rewritten: the chosen settings are what the file already holds.
    expect(magasin.enregistre.get('speedrun-settings')).toEqual(sauves);
    await demarrerSplitter(1);
    expect(pont.appels.at(-1)).toEqual({ cmd: 'speedrun_demarrer', args: { totalSplits: 1, start: true, split: true, reset: false } });
  });

  it.each([
    ['fr', 'Script enregistré introuvable ou illisible : /runs/parti.asl · Fichier de splits enregistré introuvable ou illisible : /runs/parti.lss'],
    ['en', 'Saved script missing or unreadable: /runs/parti.asl · Saved splits file missing or unreadable: /runs/parti.lss'],
  ] as const)('at start-up say once (%s) which remembered file is gone, and keep both paths', async (langue, message) => {
    langueStore.set(langue);
    const magasin = magasinMemoire({ 'speedrun-chemin-asl': '/runs/parti.asl', 'speedrun-chemin-lss': '/runs/parti.lss' });
    new PontMemoire({
      ...magasin.reponses,
      speedrun_charger_asl: new Error('Lecture fichier: No such file or directory'),
      speedrun_charger_lss: new Error('Lecture fichier .lss: No such file or directory'),
    }).installer();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    notifications.set([]);
    await chargerPreferencesSpeedrun();
    expect(get(speedrunStore)).toMatchObject({ erreur: message, cheminAsl: '/runs/parti.asl', cheminLss: '/runs/parti.lss' });
    expect(get(notifications).map((n) => n.message)).toEqual([message]);
    expect(magasin.memoire.get('speedrun-chemin-asl')).toBe('/runs/parti.asl');
    expect(magasin.memoire.get('speedrun-chemin-lss')).toBe('/runs/parti.lss');
  });

  it('a refused settings change keeps the settings, keeps the error and does not reject', async () => {
    new PontMemoire({ speedrun_maj_settings: new Error('Moteur non initialisé') }).installer();
    const settings = [reglageAsl({ id: 'start', value: true }), reglageAsl({ id: 'split', value: true })];
    speedrunStore.update((s) => ({ ...s, settings }));
    await expect(majSettingsSpeedrun(false, false, false)).resolves.toBeUndefined();
    expect(get(speedrunStore)).toMatchObject({ settings, erreur: 'Moteur non initialisé' });
  });
});

describe('broadcast snapshot', () => {
  it('holds exactly the thirteen shown fields', () => {
    speedrunStore.update((s) => ({ ...s, cheminAsl: '/a.asl', nomScript: 'a.asl', nomProcessus: 'jeu', pidProcessus: 3, settings: [reglageAsl({ id: 'start', value: true })] }));
    expect(Object.keys(snapshotSpeedrun()).sort()).toEqual(
      ['actif', 'connecte', 'erreur', 'indexSplitCourant', 'nomCategorieLss', 'nomJeuLss', 'phase', 'segmentsLss', 'splits', 'tempsFinal', 'tempsJeu', 'tempsReel', 'totalSplits'].sort(),
    );
  });

  it('hydration clears what the dashboard cleared, keeps what is missing', () => {
    hydraterSpeedrun({ phase: 'Ended', erreur: 'boum', tempsFinal: '01:00.000', nomJeuLss: 'Jeu', tempsJeu: '01:00.000' });
    hydraterSpeedrun({ erreur: null, tempsFinal: null, phase: null, tempsJeu: '00:00.00' });
    expect(get(speedrunStore)).toMatchObject({ erreur: null, tempsFinal: null, phase: 'Ended', nomJeuLss: 'Jeu', tempsJeu: '00:00.00' });
    hydraterSpeedrun('pas un objet');
    expect(get(speedrunStore).phase).toBe('Ended');
  });
});

describe('display rules', () => {
  it.each<[number | null | undefined, string]>([
    [null, '—'],
    [undefined, '—'],
    [3723.004, '01:02:03.004'],
    [83.5, '01:23.500'],
    [0.0005, '00:00.001'],
    [59.9995, '01:00.000'],
    [-61.25, '-01:01.250'],
    [36000, '10:00:00.000'],
  ])('formaterTempsPb(%s) = %s', (secondes, texte) => {
    expect(formaterTempsPb(secondes)).toBe(texte);
  });

  it.each<[number, number, string]>([
    [-1, 0, '0 / ?'],
    [0, 3, '1 / 3'],
    [2, 0, '3 / ?'],
  ])('progress of index %i over %i', (index, total, texte) => expect(progressionSpeedrun(index, total)).toBe(texte));

  it.each<[string, number, string]>([
    ['NotRunning', -1, 'btnStart+'],
    ['Running', 0, 'btnSplit+ btnSkip+ btnUndo- btnPause+ btnReset+'],
    ['Running', 2, 'btnSplit+ btnSkip+ btnUndo+ btnPause+ btnReset+'],
    ['Paused', 1, 'btnSplit- btnSkip+ btnUndo+ btnResume+ btnReset+'],
    ['Ended', 3, 'btnReset+'],
  ])('buttons in %s at index %i', (phase, index, attendu) => {
    expect(boutonsSpeedrun(phase, index).map((b) => `${b.cle}${b.actif ? '+' : '-'}`).join(' ')).toBe(attendu);
  });
});

describe('WidgetSpeedrun', () => {
  const monter = (contenu: Record<string, unknown> | null, readonly = false) => {
    const cible = document.createElement('div');
    document.body.append(cible);
    const composant = mount(WidgetSpeedrun, { target: cible, props: { contenu, readonly } });
    flushSync();
    return { cible, fin: () => unmount(composant) };
  };

  it('read-only: no buttons, no hint, and nothing loaded into the engine', () => {
    const pont = new PontMemoire().installer();
    const vide = monter(null, true);
    expect(vide.cible.textContent).toContain('Aucun script ASL chargé');
    expect(vide.cible.textContent).not.toContain('Configurez');
    vide.fin();
    speedrunStore.update((s) => ({ ...s, actif: true, phase: 'Running', indexSplitCourant: 1, totalSplits: 3, tempsJeu: '00:12.340' }));
    const { cible, fin } = monter({ cheminAsl: '/a.asl', cheminLss: '/a.lss' }, true);
    expect(cible.querySelector('.temps')?.textContent).toBe('00:12.340');
    expect(cible.querySelector('.progression')?.textContent).toBe('2 / 3');
    expect(cible.querySelectorAll('button')).toHaveLength(0);
    expect(pont.appels).toEqual([]);
    expect(cible.querySelector('.jeu')).toBeNull();
    speedrunStore.update((s) => ({ ...s, nomJeuLss: 'Dishonored', nomCategorieLss: 'Any%' }));
    flushSync();
    expect(cible.querySelector('.jeu')?.textContent).toBe('Dishonored — Any%');
    speedrunStore.update((s) => ({ ...s, nomCategorieLss: '' }));
    flushSync();
    expect(cible.querySelector('.jeu')?.textContent).toBe('Dishonored');
    fin();
  });

  it('on the dashboard: reloads the remembered script once, shows the segments and sends the buttons’ actions', async () => {
    const pont = new PontMemoire({
      speedrun_charger_asl: [],
      speedrun_charger_lss: { nom_jeu: 'Jeu', nom_categorie: '', segments: [1, 2, 3].map((i) => ({ nom: `S${i}`, pb_real_time: null, pb_game_time: null })) },
    }).installer();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { cible, fin } = monter({ cheminAsl: '/a.asl', cheminLss: '/a.lss' });
    await vi.waitFor(() => expect(cible.querySelectorAll('.segments li')).toHaveLength(3));
    expect(pont.commandes().filter((c) => c.startsWith('speedrun_'))).toEqual(['speedrun_charger_asl', 'speedrun_charger_lss']);
    expect([...cible.querySelectorAll('.segments .pb')].map((e) => e.textContent)).toEqual(['—', '—', '—']);
    speedrunStore.update((s) => ({ ...s, actif: true, phase: 'Running', indexSplitCourant: 1 }));
    flushSync();
    expect(cible.querySelector('.segments li.courant .nom')?.textContent).toBe('S2');
    expect(cible.querySelectorAll('.segments li.fait')).toHaveLength(1);
    (cible.querySelector('.bouton-btnSplit') as HTMLButtonElement).click();
    expect(pont.appels.at(-1)).toEqual({ cmd: 'speedrun_action_manuelle', args: { action: 'split' } });
    speedrunStore.update((s) => ({ ...s, phase: 'Paused' }));
    flushSync();
    expect((cible.querySelector('.bouton-btnSplit') as HTMLButtonElement).disabled).toBe(true);
    fin();
  });

  it('leaves the script the start-up read remembered to the store: no second load', async () => {
    const magasin = magasinMemoire({ 'speedrun-chemin-asl': '/a.asl' });
    const pont = new PontMemoire({ ...magasin.reponses, speedrun_charger_asl: [] }).installer();
    const chargement = chargerPreferencesSpeedrun();
    const { fin } = monter({ cheminAsl: '/a.asl', cheminLss: null });
    await chargement;
    await preferencesSpeedrunLues();
    await Promise.resolve();
    expect(pont.commandes().filter((c) => c === 'speedrun_charger_asl')).toHaveLength(1);
    fin();
  });
});
