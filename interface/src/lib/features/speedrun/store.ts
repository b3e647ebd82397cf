// What a page knows of the speedrun engine: the loaded script and splits, the splitter's run, the
// attached game, the timer's phase and texts, and the last error. The dashboard drives the engine and
// follows its "speedrun:event" events; the broadcast page only takes the snapshot the dashboard pushes.
import { derived, get, writable } from 'svelte/store';
import {
  invoke,
  invoquer,
  listen,
  type ArgumentsDe,
  type ChargeDe,
  type Desabonnement,
  type NomCommande,
  type ReglageAsl,
  type ReponseDe,
  type RunLss,
  type SegmentLss,
} from '../../base/hote';
import { traduire } from '../../base/textes';
import { notifierAttention } from '../../base/notifications';
import { ouvrirParametres } from '../../base/parametres-ui';

export type { ReglageAsl, RunLss, SegmentLss };

export interface SplitFait {
  index?: number;
  time: string;
}

export type PhaseTimer = 'NotRunning' | 'Running' | 'Paused' | 'Ended';

export interface EtatSpeedrun {
  cheminAsl: string | null;
  nomScript: string | null;
  cheminLss: string | null;
  settings: ReglageAsl[];
  actif: boolean;
  connecte: boolean;
  nomProcessus: string | null;
  pidProcessus: number | null;
  phase: PhaseTimer | string;
  indexSplitCourant: number;
  totalSplits: number;
  tempsJeu: string;
  tempsReel: string;
  tempsFinal: string | null;
  splits: SplitFait[];
  segmentsLss: SegmentLss[];
  nomJeuLss: string | null;
  nomCategorieLss: string | null;
  erreur: string | null;
  /** Script and split-file loads the core is still working on. */
  chargementsEnCours: number;
}

export const TEMPS_VIDE = '00:00.00';

export function etatInitialSpeedrun(): EtatSpeedrun {
  return {
    cheminAsl: null,
    nomScript: null,
    cheminLss: null,
    settings: [],
    actif: false,
    connecte: false,
    nomProcessus: null,
    pidProcessus: null,
    phase: 'NotRunning',
    indexSplitCourant: -1,
    totalSplits: 0,
    tempsJeu: TEMPS_VIDE,
    tempsReel: TEMPS_VIDE,
    tempsFinal: null,
    splits: [],
    segmentsLss: [],
    nomJeuLss: null,
    nomCategorieLss: null,
    erreur: null,
    chargementsEnCours: 0,
  };
}

export const speedrunStore = writable<EtatSpeedrun>(etatInitialSpeedrun());

export const estActif = derived(speedrunStore, (s) => s.actif);
export const estConnecte = derived(speedrunStore, (s) => s.connecte);
export const phaseTimer = derived(speedrunStore, (s) => s.phase);
export const tempsJeu = derived(speedrunStore, (s) => s.tempsJeu);
export const indexSplitCourant = derived(speedrunStore, (s) => s.indexSplitCourant);
export const totalSplits = derived(speedrunStore, (s) => s.totalSplits);
export const splits = derived(speedrunStore, (s) => s.splits);
export const segmentsLss = derived(speedrunStore, (s) => s.segmentsLss);
export const nomJeuLss = derived(speedrunStore, (s) => s.nomJeuLss);
export const nomCategorieLss = derived(speedrunStore, (s) => s.nomCategorieLss);
export const erreurSpeedrun = derived(speedrunStore, (s) => s.erreur);
export const chargementSpeedrun = derived(speedrunStore, (s) => s.chargementsEnCours > 0);

const CLE_ASL = 'speedrun-chemin-asl';
const CLE_LSS = 'speedrun-chemin-lss';
const CLE_SETTINGS = 'speedrun-settings';

const modifier = (champs: Partial<EtatSpeedrun>) => speedrunStore.update((s) => ({ ...s, ...champs }));
const texte = (erreur: unknown) => (typeof erreur === 'string' ? erreur : erreur instanceof Error ? erreur.message : String(erreur));

/** The file name of a path: the text after its last slash or backslash. */
export function nomFichierChemin(chemin: string): string {
  return chemin.split(/[\\/]/).pop() ?? chemin;
}

async function ecrireParametre(cle: string, valeur: unknown, message: string): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    await fichier.set(cle, valeur);
    await fichier.save();
  } catch (erreur) {
    console.error(message, erreur);
  }
}

/** A command whose failure is kept as the store's error and passed on. */
async function commande<C extends NomCommande>(nom: C, args: ArgumentsDe<C>): Promise<ReponseDe<C>> {
  try {
    return await invoquer(nom, args);
  } catch (erreur) {
    modifier({ erreur: texte(erreur) });
    throw erreur;
  }
}

/** A load of a script or split file, counted in the store while the core works on it. */
async function pendantChargement<T>(charger: () => Promise<T>): Promise<T> {
  speedrunStore.update((s) => ({ ...s, chargementsEnCours: s.chargementsEnCours + 1 }));
  try {
    return await charger();
  } finally {
    speedrunStore.update((s) => ({ ...s, chargementsEnCours: Math.max(0, s.chargementsEnCours - 1) }));
  }
}

export async function chargerScriptAsl(chemin: string): Promise<ReglageAsl[]> {
  // The error of before goes as the load begins, not once it has answered: what the engine says of the
  // new script meanwhile (a helper library it cannot have) may reach the page before the answer.
  modifier({ erreur: null });
  const reponse = await pendantChargement(() => commande('speedrun_charger_asl', { path: chemin }));
  const settings = Array.isArray(reponse) ? reponse : [];
  modifier({ cheminAsl: chemin, nomScript: nomFichierChemin(chemin), settings });
  await ecrireParametre(CLE_ASL, chemin, '[Speedrun] Impossible de sauver le chemin ASL:');
  await ecrireParametre(CLE_SETTINGS, settings, '[Speedrun] Impossible de sauver les settings:');
  return settings;
}

export async function chargerSplitsLss(chemin: string): Promise<RunLss> {
  const run = await pendantChargement(() => commande('speedrun_charger_lss', { path: chemin }));
  const segments = Array.isArray(run.segments) ? run.segments : [];
  modifier({
    segmentsLss: segments,
    nomJeuLss: run.nom_jeu ?? null,
    nomCategorieLss: run.nom_categorie ?? null,
    totalSplits: segments.length,
    cheminLss: chemin,
    erreur: null,
  });
  await ecrireParametre(CLE_LSS, chemin, '[Speedrun] Impossible de sauver le chemin LSS:');
  return run;
}

const valeurReglage = (settings: ReglageAsl[], id: string) => {
  const r = settings.find((s) => s.id === id);
  return r ? r.value : true;
};

export async function demarrerSplitter(total?: number | null): Promise<void> {
  const settings = get(speedrunStore).settings;
  const totalSplits = total ?? 0;
  await commande('speedrun_demarrer', {
    totalSplits,
    start: valeurReglage(settings, 'start'),
    split: valeurReglage(settings, 'split'),
    reset: valeurReglage(settings, 'reset'),
  });
  modifier({ actif: true, totalSplits, phase: 'NotRunning', indexSplitCourant: -1, splits: [], tempsFinal: null, erreur: null });
}

export async function arreterSplitter(): Promise<void> {
  await commande('speedrun_arreter', {});
  modifier({ actif: false, connecte: false, phase: 'NotRunning', indexSplitCourant: -1, nomProcessus: null, pidProcessus: null });
}

/** Never rejects: a refusal stays as the store's error. */
export async function majSettingsSpeedrun(start: boolean, split: boolean, reset: boolean): Promise<void> {
  try {
    await invoke('speedrun_maj_settings', { start, split, reset });
  } catch (erreur) {
    modifier({ erreur: texte(erreur) });
    return;
  }
  const valeurs: Record<string, boolean> = { start, split, reset };
  speedrunStore.update((s) => ({
    ...s,
    settings: s.settings.map((r) => (r.id in valeurs ? { ...r, value: valeurs[r.id] } : r)),
  }));
  await ecrireParametre(CLE_SETTINGS, get(speedrunStore).settings, '[Speedrun] Impossible de sauver les settings:');
}

export type ActionManuelle = 'start' | 'split' | 'skip' | 'undo' | 'reset' | 'pause';

export async function actionManuelleSpeedrun(action: ActionManuelle): Promise<void> {
  await commande('speedrun_action_manuelle', { action });
}

/** Loads the remembered script and splits; each failure is logged and does not stop the other. */
export async function rechargerSpeedrun(cheminAsl: string | null | undefined, cheminLss: string | null | undefined) {
  const resultat = { asl: false, lss: false };
  if (cheminAsl) {
    try {
      await chargerScriptAsl(cheminAsl);
      resultat.asl = true;
    } catch (erreur) {
      console.error('[Speedrun] Rechargement ASL échoué:', erreur);
    }
  }
  if (cheminLss) {
    try {
      await chargerSplitsLss(cheminLss);
      resultat.lss = true;
    } catch (erreur) {
      console.error('[Speedrun] Rechargement LSS échoué:', erreur);
    }
  }
  return resultat;
}

/** The script's own settings list, with the values the streamer had chosen for the same ids. */
export function reglagesAvecValeursSauvees(duScript: ReglageAsl[], sauves: ReglageAsl[]): ReglageAsl[] {
  return duScript.map((r) => {
    const sauve = sauves.find((s) => s && s.id === r.id);
    return sauve && typeof sauve.value === typeof r.value ? { ...r, value: sauve.value } : r;
  });
}

// The remembered paths are read before any splitter widget shows: a widget waits for that read before
// deciding whether it must load its own script.
let lecturePreferences: Promise<void> | null = null;

/** Settles once the start-up read of the remembered script and splits is done (at once when none ran). */
export function preferencesSpeedrunLues(): Promise<void> {
  return lecturePreferences ?? Promise.resolve();
}

/**
 * The start-up of the splitter: the remembered script goes back into the engine with the settings the
 * streamer chose, and the remembered splits file is read again, so Start attaches to the game as before
 * the restart. A file that is gone or unreadable is said once, on the widget and in a notification; the
 * remembered paths stay in the settings file (the file may come back).
 */
export function chargerPreferencesSpeedrun(): Promise<void> {
  let lus: () => void = () => {};
  lecturePreferences = new Promise<void>((fin) => (lus = fin));
  return rechargerPreferences(lus);
}

async function rechargerPreferences(lus: () => void): Promise<void> {
  let asl: unknown, lss: unknown, settings: unknown;
  try {
    const fichier = await ouvrirParametres();
    asl = await fichier.get(CLE_ASL);
    lss = await fichier.get(CLE_LSS);
    settings = await fichier.get(CLE_SETTINGS);
    const champs: Partial<EtatSpeedrun> = {};
    if (typeof asl === 'string' && asl) Object.assign(champs, { cheminAsl: asl, nomScript: nomFichierChemin(asl) });
    if (typeof lss === 'string' && lss) champs.cheminLss = lss;
    if (Array.isArray(settings)) champs.settings = settings as ReglageAsl[];
    modifier(champs);
  } catch (erreur) {
    console.error('[Speedrun] Impossible de charger les préférences:', erreur);
    return;
  } finally {
    lus();
  }
  const problemes: string[] = [];
  if (typeof asl === 'string' && asl) {
    try {
      const reponse = await pendantChargement(() => invoke('speedrun_charger_asl', { path: asl }));
      const duScript = Array.isArray(reponse) ? reponse : [];
      modifier({ settings: reglagesAvecValeursSauvees(duScript, Array.isArray(settings) ? (settings as ReglageAsl[]) : []) });
    } catch (erreur) {
      console.error('[Speedrun] Rechargement ASL échoué:', erreur);
      problemes.push(traduire('widgetSpeedrun.scriptIntrouvable', { chemin: asl }));
    }
  }
  if (typeof lss === 'string' && lss) {
    try {
      const run = await pendantChargement(() => invoke('speedrun_charger_lss', { path: lss }));
      const segments = Array.isArray(run.segments) ? run.segments : [];
      modifier({ segmentsLss: segments, nomJeuLss: run.nom_jeu ?? null, nomCategorieLss: run.nom_categorie ?? null, totalSplits: segments.length });
    } catch (erreur) {
      console.error('[Speedrun] Rechargement LSS échoué:', erreur);
      problemes.push(traduire('widgetSpeedrun.splitsIntrouvables', { chemin: lss }));
    }
  }
  if (problemes.length > 0) {
    const message = problemes.join(' · ');
    modifier({ erreur: message });
    notifierAttention(message);
  }
}

// ---------------------------------------------------------------------------------------------------
// Events of the engine.

/** The payload of "speedrun:event": one record per kind, told apart by `type`. */
export type EvenementSpeedrun = ChargeDe<'speedrun:event'>;
const nonVide = (v: unknown): v is string => typeof v === 'string' && v !== '';
const nombre = (v: unknown): number | undefined => (typeof v === 'number' && Number.isFinite(v) ? v : undefined);

/** The store after one "speedrun:event" payload. */
export function appliquerEvenement(s: EtatSpeedrun, e: EvenementSpeedrun): EtatSpeedrun {
  switch (e.type) {
    case 'started':
      // A new run: the previous run's splits and final time go with it.
      return { ...s, phase: 'Running', indexSplitCourant: 0, erreur: null, splits: [], tempsFinal: null };
    case 'split': {
      const index = nombre(e.index);
      const entree: SplitFait = { time: String(e.time ?? '') };
      if (index !== undefined) entree.index = index;
      return { ...s, indexSplitCourant: index ?? s.indexSplitCourant + 1, splits: [...s.splits, entree] };
    }
    case 'reset':
      return { ...s, phase: 'NotRunning', indexSplitCourant: -1, tempsJeu: TEMPS_VIDE, tempsReel: TEMPS_VIDE, tempsFinal: null, splits: [] };
    case 'ended':
      return { ...s, phase: 'Ended', tempsFinal: typeof e.time === 'string' ? e.time : s.tempsFinal };
    case 'gameTime':
      return nonVide(e.time) ? { ...s, tempsJeu: e.time } : s;
    case 'time': {
      const reel = nonVide(e.realTime) ? e.realTime : null;
      const jeu = nonVide(e.gameTime) ? e.gameTime : reel;
      return { ...s, tempsReel: reel ?? s.tempsReel, tempsJeu: jeu ?? s.tempsJeu };
    }
    case 'connected':
      return {
        ...s,
        connecte: true,
        nomProcessus: typeof e.process === 'string' ? e.process : null,
        pidProcessus: nombre(e.pid) ?? null,
        erreur: null,
      };
    case 'disconnected':
      return { ...s, connecte: false, nomProcessus: null, pidProcessus: null, phase: 'NotRunning', indexSplitCourant: -1 };
    case 'error':
      return { ...s, erreur: typeof e.message === 'string' ? e.message : String(e.message ?? '') };
    case 'stopped':
      return { ...s, actif: false, connecte: false, phase: 'NotRunning' };
    case 'paused':
      return { ...s, phase: 'Paused' };
    case 'resumed':
      // A pause pressed before any start starts the run, and the engine says "resumed": it is a start.
      return s.phase === 'NotRunning' ? appliquerEvenement(s, { type: 'started' }) : { ...s, phase: 'Running' };
    case 'splitSkipped': {
      const index = nombre(e.index);
      return index === undefined ? s : { ...s, indexSplitCourant: index };
    }
    case 'splitUndone': {
      const index = nombre(e.index);
      if (index === undefined) return s;
      return { ...s, indexSplitCourant: index, splits: s.splits.filter((x) => x.index !== index + 1) };
    }
    default:
      return s;
  }
}

let ecoute: Desabonnement | null = null;

export function ecouterSpeedrun(): void {
  if (ecoute) return;
  ecoute = listen('speedrun:event', ({ payload }) => {
    speedrunStore.update((s) => appliquerEvenement(s, payload));
  });
}

export function arreterEcouteSpeedrun(): void {
  ecoute?.();
  ecoute = null;
}

// ---------------------------------------------------------------------------------------------------
// The broadcast page's copy.

export const CHAMPS_SNAPSHOT = [
  'actif',
  'connecte',
  'phase',
  'indexSplitCourant',
  'totalSplits',
  'tempsJeu',
  'tempsReel',
  'tempsFinal',
  'segmentsLss',
  'nomJeuLss',
  'nomCategorieLss',
  'splits',
  'erreur',
] as const satisfies readonly (keyof EtatSpeedrun)[];

export type SnapshotSpeedrun = Pick<EtatSpeedrun, (typeof CHAMPS_SNAPSHOT)[number]>;

export function snapshotSpeedrun(): SnapshotSpeedrun {
  const s = get(speedrunStore);
  return Object.fromEntries(CHAMPS_SNAPSHOT.map((c) => [c, s[c]])) as SnapshotSpeedrun;
}

// Fields that may be empty: a null received clears them, so an error or a final time leaves the stream.
const CHAMPS_NULLABLES = new Set<string>(['tempsFinal', 'nomJeuLss', 'nomCategorieLss', 'erreur']);

export function hydraterSpeedrun(snapshot: unknown): void {
  if (snapshot === null || typeof snapshot !== 'object' || Array.isArray(snapshot)) return;
  const recu = snapshot as Record<string, unknown>;
  const champs: Record<string, unknown> = {};
  for (const c of CHAMPS_SNAPSHOT) {
    if (!(c in recu)) continue;
    const v = recu[c];
    if (v === null || v === undefined) {
      if (CHAMPS_NULLABLES.has(c) && v === null) champs[c] = null;
      continue;
    }
    champs[c] = v;
  }
  modifier(champs as Partial<EtatSpeedrun>);
}
