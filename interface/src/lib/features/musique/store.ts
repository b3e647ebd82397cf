// The music player's state: playlist, play order, current track, flags, volume, modes, equalizer gains,
// the routed OBS source and the position the audio engine reports. Every control (card, chat request,
// chat commands, shortcuts) acts through the operations here; seven values are kept in the settings file,
// so that a restart finds the player where it was left: same tracks, same current track, same sound,
// still routed to OBS.
import { derived, get, writable } from 'svelte/store';
import { creerDebounce } from '../../base/utilitaires/debounce';
import { ouvrirParametres } from '../../base/parametres-ui';

export interface PisteMusique {
  id: string;
  nom: string;
  artiste: string;
  nomFichier: string;
  duree: number;
}

export type ModeRepetition = 'aucun' | 'tout' | 'un';

export interface EtatLecteurMusique {
  playlist: PisteMusique[];
  queue: string[];
  indexCourant: number;
  enLecture: boolean;
  enPause: boolean;
  volume: number;
  modeRepetition: ModeRepetition;
  modeAleatoire: boolean;
  equalizer: number[];
  sourceAudioObs: string | null;
  positionCourante: number;
  dureeCourante: number;
  /** Bumped by every operation that wants the current track from its start; the engine compares it
   * with the last value it honoured, so position reports from the element never cause a restart. */
  redemarrage: number;
}

export const FREQUENCES_EQ = [32, 64, 125, 250, 500, 1000, 2000, 4000, 8000, 16000] as const;
export const LIBELLES_EQ = FREQUENCES_EQ.map((f) => (f >= 1000 ? `${f / 1000}k` : String(f)));
export const GAIN_MAX = 12;
const MODES: readonly ModeRepetition[] = ['aucun', 'tout', 'un'];
const SEUIL_REDEMARRAGE_S = 3;

export const CLES_LECTEUR_MUSIQUE = {
  playlist: 'lecteur-musique-playlist',
  volume: 'lecteur-musique-volume',
  equalizer: 'lecteur-musique-equalizer',
  modeRepetition: 'lecteur-musique-mode-repetition',
  modeAleatoire: 'lecteur-musique-mode-aleatoire',
  pisteCourante: 'lecteur-musique-piste-courante',
  sourceAudioObs: 'lecteur-musique-source-obs',
} as const;

export function etatInitial(): EtatLecteurMusique {
  return {
    playlist: [],
    queue: [],
    indexCourant: 0,
    enLecture: false,
    enPause: false,
    volume: 0.7,
    modeRepetition: 'aucun',
    modeAleatoire: false,
    equalizer: FREQUENCES_EQ.map(() => 0),
    sourceAudioObs: null,
    positionCourante: 0,
    dureeCourante: 0,
    redemarrage: 0,
  };
}

export const lecteurMusique = writable<EtatLecteurMusique>(etatInitial());

export const playlist = derived(lecteurMusique, (e) => e.playlist);
export const queue = derived(lecteurMusique, (e) => e.queue);
export const indexCourant = derived(lecteurMusique, (e) => e.indexCourant);
export const enLecture = derived(lecteurMusique, (e) => e.enLecture);
export const enPause = derived(lecteurMusique, (e) => e.enPause);
export const volumeMusique = derived(lecteurMusique, (e) => e.volume);
export const modeRepetition = derived(lecteurMusique, (e) => e.modeRepetition);
export const modeAleatoire = derived(lecteurMusique, (e) => e.modeAleatoire);
export const equalizer = derived(lecteurMusique, (e) => e.equalizer);
export const sourceAudioObs = derived(lecteurMusique, (e) => e.sourceAudioObs);
export const positionCourante = derived(lecteurMusique, (e) => e.positionCourante);
export const dureeCourante = derived(lecteurMusique, (e) => e.dureeCourante);
export const pisteCourante = derived(lecteurMusique, pisteDe);

/** The track at the current place of the play order, or null. */
export function pisteDe(e: EtatLecteurMusique): PisteMusique | null {
  if (e.queue.length === 0) return null;
  const id = e.queue[e.indexCourant];
  return e.playlist.find((p) => p.id === id) ?? null;
}

// ---------------------------------------------------------------------------------------------------
// Pure helpers.

export const bornerVolume = (v: number) => Math.min(1, Math.max(0, v));

export function bornerGain(g: unknown): number {
  if (typeof g !== 'number' || !Number.isFinite(g)) return 0;
  return Math.min(GAIN_MAX, Math.max(-GAIN_MAX, g));
}

const bornerIndex = (i: number, longueur: number) => Math.max(0, Math.min(i, longueur - 1));

export function nouvelIdPiste(): string {
  const c = globalThis.crypto as Crypto | undefined;
  if (typeof c?.randomUUID === 'function') return c.randomUUID();
  let hasard = '';
  for (let i = 0; i < 8; i++) hasard += Math.floor(Math.random() * 36).toString(36);
  return `${Date.now().toString(36)}-${hasard}`;
}

/** A uniform Fisher–Yates shuffle into a new array. */
export function melanger<T>(liste: readonly T[], hasard: () => number = Math.random): T[] {
  const copie = [...liste];
  for (let i = copie.length - 1; i > 0; i--) {
    const j = Math.floor(hasard() * (i + 1));
    [copie[i], copie[j]] = [copie[j], copie[i]];
  }
  return copie;
}

/** Title and artist from a display name: "Artiste - Titre.mp3" → {artiste, nom}. */
export function analyserNomPiste(nomAffiche: string): { nom: string; artiste: string } {
  if (!nomAffiche) return { nom: 'Piste inconnue', artiste: 'Inconnu' };
  const sansExtension = nomAffiche.replace(/\.[^.]+$/, '');
  const separateur = sansExtension.indexOf(' - ');
  if (separateur > 0) {
    return { artiste: sansExtension.slice(0, separateur).trim(), nom: sansExtension.slice(separateur + 3).trim() };
  }
  return { artiste: 'Inconnu', nom: sansExtension.trim() };
}

/** The last component of a file name or address, without its query. */
export function dernierComposant(nomFichier: string): string {
  const morceau = nomFichier.split(/[/\\]/).pop() ?? '';
  const question = morceau.indexOf('?');
  return question >= 0 ? morceau.slice(0, question) : morceau;
}

// ---------------------------------------------------------------------------------------------------
// Operations.

let hasard: () => number = Math.random;

/** Tests fix the shuffle. */
export function definirHasard(source: () => number): void {
  hasard = source;
}

function ordre(playlist: readonly PisteMusique[], aleatoire: boolean): string[] {
  const ids = playlist.map((p) => p.id);
  return aleatoire ? melanger(ids, hasard) : ids;
}

const changer = (f: (e: EtatLecteurMusique) => EtatLecteurMusique) => lecteurMusique.update(f);

/** Playing from the beginning of the track at `index`. */
function depuisLeDebut(e: EtatLecteurMusique, index: number): EtatLecteurMusique {
  return { ...e, indexCourant: index, enLecture: true, enPause: false, positionCourante: 0, redemarrage: e.redemarrage + 1 };
}

export function ajouterPiste(nomFichier: string, duree = 0, nomAffiche: string | null = null): string | null {
  if (!nomFichier) return null;
  const id = nouvelIdPiste();
  const { nom, artiste } = analyserNomPiste(nomAffiche ?? dernierComposant(nomFichier));
  changer((e) => {
    const liste = [...e.playlist, { id, nom, artiste, nomFichier, duree }];
    const suite = { ...e, playlist: liste, queue: ordre(liste, e.modeAleatoire) };
    if (e.enLecture || e.enPause) return suite;
    return depuisLeDebut(suite, suite.queue.indexOf(id));
  });
  return id;
}

export function mettreAJourDureePiste(id: string, duree: number): void {
  if (!id || !Number.isFinite(duree)) return;
  changer((e) => ({ ...e, playlist: e.playlist.map((p) => (p.id === id ? { ...p, duree } : p)) }));
}

export function renommerPiste(id: string, nom: string, artiste: string | null): void {
  if (!id || !nom) return;
  changer((e) => ({
    ...e,
    playlist: e.playlist.map((p) => (p.id === id ? { ...p, nom: nom.trim(), artiste: artiste === null ? p.artiste : artiste.trim() } : p)),
  }));
}

export function supprimerPiste(id: string): void {
  changer((e) => {
    const place = e.queue.indexOf(id);
    const liste = e.playlist.filter((p) => p.id !== id);
    const file = e.queue.filter((i) => i !== id);
    let index = place >= 0 && place < e.indexCourant ? Math.max(0, e.indexCourant - 1) : e.indexCourant;
    if (file.length === 0) return { ...e, playlist: liste, queue: file, indexCourant: 0, enLecture: false, enPause: false };
    index = bornerIndex(index, file.length);
    return { ...e, playlist: liste, queue: file, indexCourant: index };
  });
}

export function deplacerPiste(id: string, delta: number): void {
  if (!id || delta === 0) return;
  changer((e) => {
    const depart = e.playlist.findIndex((p) => p.id === id);
    if (depart < 0) return e;
    const arrivee = bornerIndex(depart + delta, e.playlist.length);
    if (arrivee === depart) return e;
    const liste = [...e.playlist];
    const [piste] = liste.splice(depart, 1);
    liste.splice(arrivee, 0, piste);
    if (e.modeAleatoire) return { ...e, playlist: liste };
    // The play order follows the playlist: the track playing keeps playing wherever it now stands.
    const file = liste.map((p) => p.id);
    const courante = e.queue[e.indexCourant];
    const index = courante === undefined ? e.indexCourant : file.indexOf(courante);
    return { ...e, playlist: liste, queue: file, indexCourant: index };
  });
}

export function viderPlaylist(): void {
  changer((e) => ({ ...e, playlist: [], queue: [], indexCourant: 0, enLecture: false, enPause: false, positionCourante: 0, dureeCourante: 0 }));
}

function avecQueueReconstruite(e: EtatLecteurMusique): EtatLecteurMusique {
  if (e.playlist.length === 0) return { ...e, queue: [], indexCourant: 0, enLecture: false, enPause: false };
  const file = ordre(e.playlist, e.modeAleatoire);
  return { ...e, queue: file, indexCourant: bornerIndex(e.indexCourant, file.length) };
}

export function reconstruireQueue(): void {
  changer(avecQueueReconstruite);
}

export function lecture(index?: number): void {
  changer((e) => {
    if (e.queue.length === 0) return e;
    const i = typeof index === 'number' && Number.isFinite(index) ? bornerIndex(Math.trunc(index), e.queue.length) : e.indexCourant;
    return { ...e, indexCourant: i, enLecture: true, enPause: false };
  });
}

export const pause = () => changer((e) => ({ ...e, enLecture: false, enPause: true }));
export const reprendre = () => changer((e) => ({ ...e, enLecture: true, enPause: false }));

export function arreter(): void {
  changer((e) => ({ ...e, enLecture: false, enPause: false, positionCourante: 0, redemarrage: e.redemarrage + 1 }));
}

export function pisteSuivante(): void {
  changer((e) => {
    if (e.queue.length === 0) return e;
    if (e.modeRepetition === 'un') return depuisLeDebut(e, e.indexCourant);
    const suivant = e.indexCourant + 1;
    if (suivant < e.queue.length) return depuisLeDebut(e, suivant);
    if (e.modeRepetition === 'tout') return depuisLeDebut(e, 0);
    return { ...e, indexCourant: 0, enLecture: false, enPause: false, positionCourante: 0, redemarrage: e.redemarrage + 1 };
  });
}

export function pistePrecedente(): void {
  changer((e) => {
    if (e.queue.length === 0) return e;
    if (e.positionCourante > SEUIL_REDEMARRAGE_S) return { ...e, positionCourante: 0, redemarrage: e.redemarrage + 1 };
    const precedent = e.indexCourant - 1;
    if (precedent >= 0) return depuisLeDebut(e, precedent);
    return depuisLeDebut(e, e.modeRepetition === 'tout' ? e.queue.length - 1 : 0);
  });
}

export function jouerPiste(id: string): void {
  if (!id) return;
  changer((e) => {
    const place = e.queue.indexOf(id);
    return place < 0 ? e : depuisLeDebut(e, place);
  });
}

export function definirVolume(v: number): void {
  if (typeof v !== 'number' || Number.isNaN(v)) return;
  changer((e) => ({ ...e, volume: bornerVolume(v) }));
}

export function basculerModeRepetition(): void {
  changer((e) => ({ ...e, modeRepetition: MODES[(MODES.indexOf(e.modeRepetition) + 1) % MODES.length] }));
}

export function basculerModeAleatoire(): void {
  changer((e) => {
    const modeAleatoire = !e.modeAleatoire;
    const file = ordre(e.playlist, modeAleatoire);
    return { ...e, modeAleatoire, queue: file, indexCourant: file.length === 0 ? 0 : bornerIndex(e.indexCourant, file.length) };
  });
}

export function definirGainBande(index: number, gain: number): void {
  if (!Number.isInteger(index) || index < 0 || index >= FREQUENCES_EQ.length) return;
  changer((e) => ({ ...e, equalizer: e.equalizer.map((g, i) => (i === index ? bornerGain(gain) : g)) }));
}

export function reinitialiserEqualizer(): void {
  changer((e) => ({ ...e, equalizer: FREQUENCES_EQ.map(() => 0) }));
}

export function mettreAJourPosition(secondes: number): void {
  if (Number.isFinite(secondes)) changer((e) => ({ ...e, positionCourante: secondes }));
}

export function mettreAJourDureeCourante(secondes: number): void {
  if (Number.isFinite(secondes)) changer((e) => ({ ...e, dureeCourante: secondes }));
}

export function definirSourceAudioObs(nom: string | null): void {
  changer((e) => ({ ...e, sourceAudioObs: nom }));
}

// ---------------------------------------------------------------------------------------------------
// Settings: loaded once at start-up; every later change saved 400 ms after the last one.

const est = (v: unknown): v is Record<string, unknown> => v !== null && typeof v === 'object' && !Array.isArray(v);

/** A stored track kept as it was written; a record that is not one is left out rather than played. */
function pisteStockee(v: unknown): PisteMusique | null {
  if (!est(v) || typeof v.id !== 'string' || !v.id || typeof v.nomFichier !== 'string' || !v.nomFichier) return null;
  return {
    id: v.id,
    nom: typeof v.nom === 'string' ? v.nom : '',
    artiste: typeof v.artiste === 'string' ? v.artiste : '',
    nomFichier: v.nomFichier,
    duree: typeof v.duree === 'number' && Number.isFinite(v.duree) ? v.duree : 0,
  };
}

/** What the stored values give over the current state; anything of the wrong kind keeps the current value. */
export function etatDepuisStockage(e: EtatLecteurMusique, stocke: Record<keyof typeof CLES_LECTEUR_MUSIQUE, unknown>): EtatLecteurMusique {
  const suite = { ...e };
  if (Array.isArray(stocke.playlist) && stocke.playlist.length > 0) {
    const pistes = stocke.playlist.map(pisteStockee).filter((p): p is PisteMusique => p !== null);
    if (pistes.length > 0) suite.playlist = pistes;
  }
  if (typeof stocke.volume === 'number' && !Number.isNaN(stocke.volume)) suite.volume = bornerVolume(stocke.volume);
  if (Array.isArray(stocke.equalizer) && stocke.equalizer.length === FREQUENCES_EQ.length) suite.equalizer = stocke.equalizer.map(bornerGain);
  if (MODES.includes(stocke.modeRepetition as ModeRepetition)) suite.modeRepetition = stocke.modeRepetition as ModeRepetition;
  if (typeof stocke.modeAleatoire === 'boolean') suite.modeAleatoire = stocke.modeAleatoire;
  if (typeof stocke.sourceAudioObs === 'string' && stocke.sourceAudioObs) suite.sourceAudioObs = stocke.sourceAudioObs;
  return suite;
}

/** The loaded state's play order, the stored current track at its place in it when it is still there. */
function avecPisteCourante(e: EtatLecteurMusique, id: unknown): EtatLecteurMusique {
  const suite = avecQueueReconstruite({ ...e, indexCourant: 0 });
  const index = typeof id === 'string' ? suite.queue.indexOf(id) : -1;
  return index > 0 ? { ...suite, indexCourant: index } : suite;
}

let charge = false;

export async function sauvegarderConfigLecteurMusique(e: EtatLecteurMusique): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    await fichier.set(CLES_LECTEUR_MUSIQUE.playlist, e.playlist);
    await fichier.set(CLES_LECTEUR_MUSIQUE.volume, e.volume);
    await fichier.set(CLES_LECTEUR_MUSIQUE.equalizer, e.equalizer);
    await fichier.set(CLES_LECTEUR_MUSIQUE.modeRepetition, e.modeRepetition);
    await fichier.set(CLES_LECTEUR_MUSIQUE.modeAleatoire, e.modeAleatoire);
    await fichier.set(CLES_LECTEUR_MUSIQUE.pisteCourante, pisteDe(e)?.id ?? null);
    await fichier.set(CLES_LECTEUR_MUSIQUE.sourceAudioObs, e.sourceAudioObs);
    await fichier.save();
  } catch (erreur) {
    console.warn('[LecteurMusique] Sauvegarde config échouée :', erreur);
  }
}

let sauvegardeEnAttente = false;
const sauvegarde = creerDebounce((e: EtatLecteurMusique) => {
  sauvegardeEnAttente = false;
  return sauvegarderConfigLecteurMusique(e);
}, 400);

/** Writes a planned save now: the program may end before its 400 ms have passed. */
export async function flushSauvegardeLecteurMusique(): Promise<void> {
  if (!sauvegardeEnAttente) return;
  sauvegarde.annuler();
  sauvegardeEnAttente = false;
  await sauvegarderConfigLecteurMusique(get(lecteurMusique));
}

// Only a change of a kept value plans a save: the engine reports the position several times a second
// for as long as music plays, and if those reports postponed the save too, a volume, a gain or a track
// added during hours of music would never reach the file before the program closes.
let dernierGarde: EtatLecteurMusique | null = null;
const gardeChange = (a: EtatLecteurMusique | null, b: EtatLecteurMusique) =>
  !a ||
  a.playlist !== b.playlist ||
  a.volume !== b.volume ||
  a.equalizer !== b.equalizer ||
  a.modeRepetition !== b.modeRepetition ||
  a.modeAleatoire !== b.modeAleatoire ||
  a.sourceAudioObs !== b.sourceAudioObs ||
  pisteDe(a)?.id !== pisteDe(b)?.id;

lecteurMusique.subscribe((e) => {
  const change = gardeChange(dernierGarde, e);
  dernierGarde = e;
  if (charge && change) {
    sauvegardeEnAttente = true;
    sauvegarde.planifier(e);
  }
});

export async function chargerConfigLecteurMusique(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    const stocke = {} as Record<keyof typeof CLES_LECTEUR_MUSIQUE, unknown>;
    for (const [champ, cle] of Object.entries(CLES_LECTEUR_MUSIQUE)) {
      stocke[champ as keyof typeof CLES_LECTEUR_MUSIQUE] = await fichier.get(cle);
    }
    changer((e) => avecPisteCourante(etatDepuisStockage(e, stocke), stocke.pisteCourante));
    const e = get(lecteurMusique);
    console.log('[LecteurMusique] Config chargée :', {
      pistes: e.playlist.length,
      volume: e.volume,
      modeRepetition: e.modeRepetition,
      modeAleatoire: e.modeAleatoire,
    });
  } catch {
    // The defaults stay; the next change saves them.
  }
  charge = true;
}

/** Back to the state of a fresh page, nothing loaded and nothing planned (tests). */
export function reinitialiserLecteurMusique(): void {
  charge = false;
  sauvegarde.annuler();
  lecteurMusique.set(etatInitial());
}
