// What the page knows of OBS: the connection, the scenes with their sources and thumbnails, the last
// automatic configuration, and the state of the stream, the recording and the profiles. Only the OBS
// store's operations and listeners write these values; cards read them.
import { derived, writable } from 'svelte/store';
import type { EtatObs, ResultatAutoConfig } from '../../base/hote';

export type { ResultatAutoConfig };
/** The connection's state, as the core's "obs:connexion" names it. */
export type EtatConnexion = EtatObs;

export const URL_OBS_DEFAUT = 'ws://127.0.0.1:4455';
/** The program's own OBS scene, the one the automatic configuration builds. */
export const SCENE_PROGRAMME = 'Tessaron';

export interface SourceScene {
  nom: string;
  typeSource: string;
  index: number;
  /** An image text (data URL or bare Base64 PNG), or null when OBS gave none. */
  miniature: string | null;
}

export interface MiniatureScene {
  nom: string;
  miniature: string | null;
}

/** What the automatic configuration left in OBS for the overlay: a browser source, a capture of the
 * broadcast window (an OBS without browser source), nothing because this OBS has neither kind, or nothing
 * because OBS refused the creation. */
export type OverlayObs = ResultatAutoConfig['overlay'];

export type StatutAutoConfig = 'idle' | 'en-cours' | 'termine' | 'erreur';

export const etatConnexion = writable<EtatConnexion>('deconnecte');
export const erreurConnexion = writable<string | null>(null);
export const estConnecte = derived(etatConnexion, (etat) => etat === 'connecte');
export const scenes = writable<string[]>([]);
export const sceneActive = writable<string | null>(null);
export const sourcesScene = writable<SourceScene[]>([]);
export const chargementSources = writable(false);
export const miniaturesScenes = writable<MiniatureScene[]>([]);
export const chargementMiniaturesScenes = writable(false);
export const autoConfigStatut = writable<StatutAutoConfig>('idle');
export const autoConfigResultat = writable<ResultatAutoConfig | null>(null);
/** The error text of the last automatic configuration that failed, null otherwise. */
export const autoConfigErreur = writable<string | null>(null);

// Production values: durations in milliseconds, sizes in bytes, congestion as OBS's fraction.
export const streamActif = writable(false);
export const streamEtat = writable('');
export const streamDuree = writable(0);
export const streamOctets = writable(0);
export const streamCongestion = writable(0);
export const streamReconnect = writable(false);
export const recordActif = writable(false);
export const recordPause = writable(false);
export const recordEtat = writable('');
export const recordChemin = writable('');
export const recordDuree = writable(0);
export const recordOctets = writable(0);
export const profils = writable<string[]>([]);
export const profilActif = writable<string | null>(null);
