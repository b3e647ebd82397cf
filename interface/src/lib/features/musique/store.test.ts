import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ParametresMemoire } from '../../test/parametres-memoire';

const banc = vi.hoisted(() => ({ fichier: null as unknown as import('../../test/parametres-memoire').ParametresMemoire }));
vi.mock('../../base/parametres-ui', async (original) => ({
  ...(await original<typeof import('../../base/parametres-ui')>()),
  ouvrirParametres: () => banc.fichier.ouvrir(),
}));

const L = await import('./store');
type Etat = import('./store').EtatLecteurMusique;

const etat = () => get(L.lecteurMusique);
const titres = () => get(L.playlist).map((p) => p.nom);
const courant = () => get(L.pisteCourante)?.nom ?? null;
const flags = () => ({ enLecture: etat().enLecture, enPause: etat().enPause });

/** Tracks "A".."Z" in order, idle, with the given fields set. */
function avec(noms: string, champs: Partial<Etat> = {}): void {
  L.reinitialiserLecteurMusique();
  const playlist = [...noms].map((n) => ({ id: n, nom: n, artiste: 'X', nomFichier: `${n}.mp3`, duree: 0 }));
  L.lecteurMusique.set({ ...L.etatInitial(), playlist, queue: playlist.map((p) => p.id), ...champs });
}

beforeEach(() => {
  banc.fichier = new ParametresMemoire();
  L.definirHasard(Math.random);
  L.reinitialiserLecteurMusique();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('analyserNomPiste', () => {
  it.each([
    ['Artiste - Titre.flac', 'Artiste', 'Titre'],
    ['Intro.mp3', 'Inconnu', 'Intro'],
    [' - Titre.mp3', 'Inconnu', '- Titre'],
    ['A - B - C.tar.ogg', 'A', 'B - C.tar'],
    ['sans extension', 'Inconnu', 'sans extension'],
    ['', 'Inconnu', 'Piste inconnue'],
  ])('%j → %s / %s', (nom, artiste, titre) => {
    expect(L.analyserNomPiste(nom)).toEqual({ artiste, nom: titre });
  });

  it('takes the file name when no display name is given', () => {
    L.ajouterPiste('https://x.test/dossier/Groupe - Chanson.mp3?jeton=1');
    expect(get(L.playlist)[0]).toMatchObject({ artiste: 'Groupe', nom: 'Chanson', duree: 0 });
  });

  it('gives UUID ids, or time and random characters without them', () => {
    expect(L.nouvelIdPiste()).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    vi.stubGlobal('crypto', {});
    expect(L.nouvelIdPiste()).toMatch(/^[0-9a-z]+-[0-9a-z]{8}$/);
    vi.unstubAllGlobals();
  });
});

describe('adding tracks', () => {
  it('makes the first track of an idle player current and playing from its start', () => {
    const id = L.ajouterPiste('0123.flac', 0, 'Artiste - Titre.flac');
    expect(get(L.pisteCourante)).toMatchObject({ id, nom: 'Titre', artiste: 'Artiste', nomFichier: '0123.flac' });
    expect({ ...flags(), position: etat().positionCourante, redemarrage: etat().redemarrage }).toEqual({ enLecture: true, enPause: false, position: 0, redemarrage: 1 });
    expect(L.ajouterPiste('')).toBeNull();
  });

  it('appends while playing in order mode and keeps the current track', () => {
    avec('AB', { indexCourant: 1, enLecture: true, positionCourante: 42 });
    L.ajouterPiste('c.mp3', 0, 'C.mp3');
    expect([etat().queue.length, etat().indexCourant, courant(), etat().positionCourante]).toEqual([3, 1, 'B', 42]);
  });

  it('reshuffles in shuffle mode but keeps the index, while paused too', () => {
    avec('AB', { indexCourant: 1, enPause: true, modeAleatoire: true });
    L.definirHasard(() => 0); // Fisher–Yates with j = 0 each step: [A,B,C] → [B,C,A]
    L.ajouterPiste('c.mp3', 0, 'C.mp3');
    expect([etat().queue.map((i) => get(L.playlist).find((p) => p.id === i)!.nom), etat().indexCourant, courant()]).toEqual([['B', 'C', 'A'], 1, 'C']);
    expect(flags()).toEqual({ enLecture: false, enPause: true });
  });
});

describe('next and previous', () => {
  // [mode, tracks, index, position, → current, playing, restarts]
  it.each([
    ['aucun', 'ABC', 1, 0, 'next', 'C', true],
    ['aucun', 'ABC', 2, 0, 'next', 'A', false],
    ['tout', 'ABC', 2, 0, 'next', 'A', true],
    ['un', 'ABC', 2, 0, 'next', 'C', true],
    ['tout', 'A', 0, 0, 'next', 'A', true],
    ['aucun', 'ABC', 1, 5, 'previous', 'B', true],
    ['aucun', 'ABC', 1, 2, 'previous', 'A', true],
    ['aucun', 'ABC', 0, 2, 'previous', 'A', true],
    ['un', 'ABC', 0, 2, 'previous', 'A', true],
    ['tout', 'ABC', 0, 2, 'previous', 'C', true],
  ] as const)('mode %s, %s at %i after %ss: %s → %s, playing %s', (mode, noms, index, position, sens, attendu, joue) => {
    avec(noms, { modeRepetition: mode, indexCourant: index, enLecture: true, positionCourante: position });
    if (sens === 'next') L.pisteSuivante();
    else L.pistePrecedente();
    expect([courant(), etat().enLecture, etat().enPause, etat().positionCourante, etat().redemarrage]).toEqual([attendu, joue, false, 0, 1]);
  });

  it('restarts without touching the flags after more than 3 s, paused or not', () => {
    avec('AB', { indexCourant: 1, enPause: true, positionCourante: 3.5 });
    L.pistePrecedente();
    expect([courant(), flags(), etat().positionCourante, etat().redemarrage]).toEqual(['B', { enLecture: false, enPause: true }, 0, 1]);
  });

  it('does nothing on an empty queue', () => {
    L.pisteSuivante();
    L.pistePrecedente();
    L.lecture(3);
    L.jouerPiste('x');
    expect(etat()).toEqual(L.etatInitial());
  });
});

describe('transport', () => {
  it('plays, pauses, resumes and stops with the flags never both on', () => {
    avec('ABC');
    L.lecture(9);
    expect([etat().indexCourant, flags()]).toEqual([2, { enLecture: true, enPause: false }]);
    L.pause();
    expect(flags()).toEqual({ enLecture: false, enPause: true });
    L.reprendre();
    expect(flags()).toEqual({ enLecture: true, enPause: false });
    L.lecture();
    expect(etat().indexCourant).toBe(2);
    L.mettreAJourPosition(12);
    L.arreter();
    expect([flags(), etat().positionCourante, etat().indexCourant, etat().redemarrage]).toEqual([{ enLecture: false, enPause: false }, 0, 2, 1]);
    L.jouerPiste('B');
    expect([courant(), etat().enLecture, etat().redemarrage]).toEqual(['B', true, 2]);
  });

  it('ignores positions and durations that are not finite numbers', () => {
    avec('A');
    L.mettreAJourPosition(Number.NaN);
    L.mettreAJourDureeCourante(Number.POSITIVE_INFINITY);
    L.mettreAJourDureePiste('A', Number.NaN);
    L.mettreAJourDureePiste('A', 187.5);
    expect([etat().positionCourante, etat().dureeCourante, get(L.playlist)[0].duree]).toEqual([0, 0, 187.5]);
  });
});

describe('removing and moving', () => {
  it.each([
    ['before the current one keeps it current', 'ABC', 2, 'A', 1, 'C', true],
    ['the current one makes the next current', 'ABC', 1, 'B', 1, 'C', true],
    ['the current last one makes the new last current', 'ABC', 2, 'C', 1, 'B', true],
    ['the only track empties the queue and stops', 'A', 0, 'A', 0, null, false],
  ])('removing %s', (_cas, noms, index, retiree, indexApres, attendu, joue) => {
    avec(noms, { indexCourant: index, enLecture: true, positionCourante: 7 });
    L.supprimerPiste(retiree);
    expect([etat().indexCourant, courant(), etat().enLecture, etat().positionCourante]).toEqual([indexApres, attendu, joue, 7]);
  });

  it.each([
    ['A', -1, 'ABC', 1],
    ['C', 1, 'ABC', 1],
    ['A', 1, 'BAC', 0],
    ['C', -5, 'CAB', 2],
    ['B', 1, 'ACB', 2],
    ['B', 0, 'ABC', 1],
    ['Z', 1, 'ABC', 1],
  ])('moving %s by %i gives %s, the queue following the playlist and B still current', (id, delta, ordre, index) => {
    avec('ABC', { indexCourant: 1, enLecture: true });
    L.deplacerPiste(id, delta);
    expect([titres().join(''), etat().queue.join(''), etat().indexCourant, courant()]).toEqual([ordre, ordre, index, 'B']);
  });

  it('keeps a shuffled queue as it was when a track moves', () => {
    avec('ABC', { modeAleatoire: true, queue: ['C', 'A', 'B'] });
    L.deplacerPiste('A', 2);
    expect([titres().join(''), etat().queue.join('')]).toEqual(['BCA', 'CAB']);
  });

  it('renames with trimmed texts, keeps the artist when null and refuses an empty title', () => {
    avec('A');
    L.renommerPiste('A', '  Nouveau ', null);
    expect(get(L.playlist)[0]).toMatchObject({ nom: 'Nouveau', artiste: 'X' });
    L.renommerPiste('A', 'N', '  ');
    L.renommerPiste('A', '', 'Y');
    expect(get(L.playlist)[0]).toMatchObject({ nom: 'N', artiste: '' });
  });

  it('empties everything with viderPlaylist', () => {
    avec('AB', { indexCourant: 1, enLecture: true, positionCourante: 4, dureeCourante: 9 });
    L.viderPlaylist();
    expect(etat()).toMatchObject({ playlist: [], queue: [], indexCourant: 0, enLecture: false, enPause: false, positionCourante: 0, dureeCourante: 0 });
  });
});

describe('modes, volume and equalizer', () => {
  it('cycles the repeat modes and toggles shuffle with the index bounded', () => {
    const modes = [1, 2, 3].map(() => (L.basculerModeRepetition(), etat().modeRepetition));
    expect(modes).toEqual(['tout', 'un', 'aucun']);
    avec('ABC', { indexCourant: 2 });
    L.definirHasard(() => 0);
    L.basculerModeAleatoire();
    expect([etat().modeAleatoire, etat().queue.join(''), etat().indexCourant]).toEqual([true, 'BCA', 2]);
    L.basculerModeAleatoire();
    expect([etat().modeAleatoire, etat().queue.join('')]).toEqual([false, 'ABC']);
  });

  it.each([
    [3, 20, 3, 12],
    [0, -40, 0, -12],
    [9, 4.5, 9, 4.5],
    [2, Number.NaN, 2, 0],
  ])('band %i at %f dB gives %f', (bande, gain, lue, attendu) => {
    L.definirGainBande(bande, gain);
    expect(get(L.equalizer)[lue]).toBe(attendu);
  });

  it('ignores bands outside 0..9, resets all gains and bounds the volume', () => {
    L.definirGainBande(10, 5);
    L.definirGainBande(-1, 5);
    expect(get(L.equalizer)).toEqual(Array(10).fill(0));
    L.definirGainBande(4, 6);
    L.reinitialiserEqualizer();
    expect(get(L.equalizer)).toEqual(Array(10).fill(0));
    L.definirVolume(1.4);
    expect(get(L.volumeMusique)).toBe(1);
    L.definirVolume(-0.1);
    expect(get(L.volumeMusique)).toBe(0);
  });

  it('labels the ten bands', () => {
    expect(L.LIBELLES_EQ).toEqual(['32', '64', '125', '250', '500', '1k', '2k', '4k', '8k', '16k']);
  });
});

describe('settings', () => {
  const piste = { id: 'p1', nom: 'T', artiste: 'A', nomFichier: 'f.mp3', duree: 12 };

  it.each([
    ['all valid', { playlist: [piste], volume: 0.3, equalizer: [1, 2, 3, 4, 5, 6, 7, 8, 9, 99], modeRepetition: 'un', modeAleatoire: false }, { playlist: [piste], volume: 0.3, equalizer: [1, 2, 3, 4, 5, 6, 7, 8, 9, 12], modeRepetition: 'un', modeAleatoire: false }],
    ['nine gains, empty playlist, unknown mode', { playlist: [], volume: '1', equalizer: Array(9).fill(3), modeRepetition: 'tous', modeAleatoire: 'oui' }, { playlist: [], volume: 0.7, equalizer: Array(10).fill(0), modeRepetition: 'aucun', modeAleatoire: false }],
    ['bounded volume, non-number gains, playlist not an array', { playlist: { 0: piste }, volume: 3, equalizer: ['x', null, ...Array(8).fill(-20)], modeRepetition: 'tout' }, { playlist: [], volume: 1, equalizer: [0, 0, ...Array(8).fill(-12)], modeRepetition: 'tout' }],
  ])('loads %s', async (_cas, stocke, attendu) => {
    banc.fichier = new ParametresMemoire(Object.fromEntries(Object.entries(stocke).map(([c, v]) => [L.CLES_LECTEUR_MUSIQUE[c as keyof typeof L.CLES_LECTEUR_MUSIQUE], v])));
    await L.chargerConfigLecteurMusique();
    expect(etat()).toMatchObject(attendu);
    expect([etat().indexCourant, etat().enLecture]).toEqual([0, false]);
  });

  it('rebuilds the queue at load, a new order in shuffle mode, and plays nothing', async () => {
    const pistes = ['a', 'b', 'c'].map((id) => ({ ...piste, id }));
    banc.fichier = new ParametresMemoire({ 'lecteur-musique-playlist': pistes, 'lecteur-musique-mode-aleatoire': true });
    L.definirHasard(() => 0);
    await L.chargerConfigLecteurMusique();
    expect([etat().queue, etat().indexCourant, etat().enLecture, get(L.pisteCourante)?.id]).toEqual([['b', 'c', 'a'], 0, false, 'b']);
  });

  it('keeps the defaults and still saves later changes when the file cannot be read', async () => {
    vi.useFakeTimers();
    banc.fichier.echecs.ouvrir = new Error('indisponible');
    const journal = vi.spyOn(console, 'log');
    await L.chargerConfigLecteurMusique();
    expect(etat()).toEqual(L.etatInitial());
    expect(journal).not.toHaveBeenCalled();
    banc.fichier.echecs = {};
    L.definirVolume(0.2);
    await vi.advanceTimersByTimeAsync(400);
    expect(banc.fichier.enregistre.get('lecteur-musique-volume')).toBe(0.2);
  });

  it('writes nothing before the load, then once 400 ms after a burst, with the last values', async () => {
    vi.useFakeTimers();
    L.definirVolume(0.1);
    await vi.advanceTimersByTimeAsync(1000);
    expect(banc.fichier.journal).toEqual([]);
    await L.chargerConfigLecteurMusique();
    banc.fichier.journal.length = 0;
    for (const v of [0.2, 0.3, 0.4, 0.5, 0.6]) {
      L.definirVolume(v);
      await vi.advanceTimersByTimeAsync(80);
    }
    expect(banc.fichier.journal).toEqual([]);
    await vi.advanceTimersByTimeAsync(400);
    expect(banc.fichier.journal.filter((l) => l === 'save')).toHaveLength(1);
    expect(Object.fromEntries(banc.fichier.enregistre)).toEqual({
      'lecteur-musique-playlist': [],
      'lecteur-musique-volume': 0.6,
      'lecteur-musique-equalizer': Array(10).fill(0),
      'lecteur-musique-mode-repetition': 'aucun',
      'lecteur-musique-mode-aleatoire': false,
      'lecteur-musique-piste-courante': null,
      'lecteur-musique-source-obs': null,
    });
  });

  it('brings back the current track and the routed OBS input, not the playing', async () => {
    vi.useFakeTimers();
    const pistes = ['a', 'b', 'c'].map((id) => ({ ...piste, id }));
    banc.fichier = new ParametresMemoire({ 'lecteur-musique-playlist': pistes });
    await L.chargerConfigLecteurMusique();
    L.jouerPiste('c');
    L.definirSourceAudioObs('QIV Musique');
    L.pause();
    await vi.advanceTimersByTimeAsync(400);
    expect([banc.fichier.enregistre.get('lecteur-musique-piste-courante'), banc.fichier.enregistre.get('lecteur-musique-source-obs')]).toEqual([
      'c',
      'QIV Musique',
    ]);

    L.reinitialiserLecteurMusique();
    await L.chargerConfigLecteurMusique();
    expect([get(L.pisteCourante)?.id, etat().sourceAudioObs, etat().enLecture, etat().enPause]).toEqual(['c', 'QIV Musique', false, false]);
    // A stored track that left the playlist: the first one is current.
    banc.fichier = new ParametresMemoire({ 'lecteur-musique-playlist': pistes, 'lecteur-musique-piste-courante': 'z' });
    L.reinitialiserLecteurMusique();
    await L.chargerConfigLecteurMusique();
    expect(get(L.pisteCourante)?.id).toBe('a');
  });

  it('saves a change made while the position keeps moving, which itself is never saved', async () => {
    vi.useFakeTimers();
    await L.chargerConfigLecteurMusique();
    banc.fichier.journal.length = 0;
    L.definirGainBande(3, -6);
    for (let t = 0; t < 10; t++) {
      L.mettreAJourPosition(t / 4);
      await vi.advanceTimersByTimeAsync(250);
    }
    expect(banc.fichier.journal.filter((l) => l === 'save')).toHaveLength(1);
    expect((banc.fichier.enregistre.get('lecteur-musique-equalizer') as number[])[3]).toBe(-6);
  });

  it('writes a planned save at once when the program ends, and nothing when none is planned', async () => {
    vi.useFakeTimers();
    await L.chargerConfigLecteurMusique();
    banc.fichier.journal.length = 0;
    await L.flushSauvegardeLecteurMusique();
    expect(banc.fichier.journal).toEqual([]);
    L.definirVolume(0.35);
    await vi.advanceTimersByTimeAsync(100);
    await L.flushSauvegardeLecteurMusique();
    expect(banc.fichier.enregistre.get('lecteur-musique-volume')).toBe(0.35);
    await vi.advanceTimersByTimeAsync(1000);
    expect(banc.fichier.journal.filter((l) => l === 'save')).toHaveLength(1);
  });

  it('logs a failed save and keeps the value', async () => {
    vi.useFakeTimers();
    await L.chargerConfigLecteurMusique();
    banc.fichier.echecs.save = 'disque plein';
    const avertir = vi.spyOn(console, 'warn').mockImplementation(() => {});
    L.definirVolume(0.9);
    await vi.advanceTimersByTimeAsync(400);
    expect(avertir).toHaveBeenCalledWith('[LecteurMusique] Sauvegarde config échouée :', 'disque plein');
    expect(get(L.volumeMusique)).toBe(0.9);
  });
});
