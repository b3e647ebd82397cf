// The waiting screen as the dashboard runs it: on or off, paused, the countdown, its settings and the
// places of its title and timer. The broadcast page draws what this store holds; the running state is
// never saved, the settings only by "Sauvegarder" (and the boxes 300 ms after they are moved).
//
// While it runs, the program's OBS scene plays the waiting-screen audio input at the card's volume with
// the desktop audio off; OBS trouble is reported and never holds the screen back.
import { get, writable } from 'svelte/store';
import { invoke } from '../../base/hote';
import { traduire } from '../../base/textes';
import { creerDebounce } from '../../base/utilitaires/debounce';
import { notifierAttention } from '../../base/notifications';
import { estConnecte } from '../obs';
import { ouvrirParametres } from '../../base/parametres-ui';

export const CLE_CONFIG_ECRAN_ATTENTE = 'ecran-attente-config';
export const CLE_POSITIONS_ECRAN_ATTENTE = 'ecran-attente-positions';
export const DELAI_FIN_MS = 1500;
/** The name OBS gives the waiting-screen input when the core creates it. */
export const NOM_SOURCE_AUDIO_ECRAN_ATTENTE = "QIV Audio Écran d'attente";

export type StyleVisuel = 'defaut' | 'neon' | 'chrome' | 'minimal';
export type LigneProgramme = { heure: string; label: string };
export type MediaEcranAttente = { type: 'video'; url: string; nom: string };

export type ConfigEcranAttente = {
  duree: number;
  titre: string;
  afficherTitre: boolean;
  afficherProgramme: boolean;
  afficherChat: boolean;
  fondAnime: boolean;
  mediaData: MediaEcranAttente | null;
  volume: number;
  sourceAudioId: string | null;
  programme: LigneProgramme[];
  styleVisuel: StyleVisuel;
};

export type BoiteEcranAttente = { x: number; y: number; largeur: number; hauteur: number };
export type PositionsEcranAttente = {
  minuteur: BoiteEcranAttente;
  titre: BoiteEcranAttente & { taille: number };
};
export type ElementEcranAttente = keyof PositionsEcranAttente;

export type EtatEcranAttenteDashboard = {
  actif: boolean;
  enPause: boolean;
  tempsRestant: number;
  dureeInitiale: number;
  afficherMinuteur: boolean;
  configuration: ConfigEcranAttente;
  positions: PositionsEcranAttente;
};

export const configEcranAttenteDefaut = (): ConfigEcranAttente => ({
  duree: 600,
  titre: 'Tessaron',
  afficherTitre: true,
  afficherProgramme: false,
  afficherChat: false,
  fondAnime: false,
  mediaData: null,
  volume: 0.5,
  sourceAudioId: null,
  programme: [],
  styleVisuel: 'defaut',
});

export const positionsEcranAttenteDefaut = (): PositionsEcranAttente => ({
  minuteur: { x: 50, y: 50, largeur: 20, hauteur: 15 },
  titre: { x: 50, y: 10, largeur: 60, hauteur: 10, taille: 48 },
});

const etatInitial = (): EtatEcranAttenteDashboard => ({
  actif: false,
  enPause: false,
  tempsRestant: 0,
  dureeInitiale: 0,
  afficherMinuteur: true,
  configuration: configEcranAttenteDefaut(),
  positions: positionsEcranAttenteDefaut(),
});

export const ecranAttenteStore = writable<EtatEcranAttenteDashboard>(etatInitial());

// ---------------------------------------------------------------------------------------------------
// Countdown.

export interface CompteARebours {
  stop(): void;
  pause(): void;
  resume(): void;
  estEnPause(): boolean;
}

/**
 * Calls `tick` at once with the whole seconds, then every second; at 0 it calls `tick(0)`, stops and
 * calls `fin`. A pause keeps the interval running and its ticks change nothing, so resuming waits for
 * the next tick of the same rhythm.
 */
export function creerCompteARebours(tick: (reste: number) => void, fin: () => void, secondes: number): CompteARebours {
  let reste = Math.max(0, Math.floor(Number.isFinite(secondes) ? secondes : 0));
  let enPause = false;
  let intervalle: ReturnType<typeof setInterval> | null = null;
  const stop = () => {
    if (intervalle !== null) clearInterval(intervalle);
    intervalle = null;
  };
  tick(reste);
  intervalle = setInterval(() => {
    if (enPause) return;
    reste -= 1;
    if (reste <= 0) {
      reste = 0;
      tick(0);
      stop();
      fin();
      return;
    }
    tick(reste);
  }, 1000);
  return {
    stop,
    pause: () => void (enPause = true),
    resume: () => void (enPause = false),
    estEnPause: () => enPause,
  };
}

let compte: CompteARebours | null = null;
let minuterieFin: ReturnType<typeof setTimeout> | null = null;
/** Set while the desktop audio has been switched off for this screen and must come back. */
let audioObsConfigure = false;

function annulerFin(): void {
  if (minuterieFin !== null) clearTimeout(minuterieFin);
  minuterieFin = null;
}

// ---------------------------------------------------------------------------------------------------
// OBS audio.

function signalerEchecAudio(erreur: unknown): void {
  console.warn("[Écran d'attente] Audio OBS échoué :", erreur);
  notifierAttention(traduire('lecteurMusique.notifErreurObs', { erreur: String(erreur) }), 5000);
}

/**
 * Routes the screen's sound in OBS. The remembered input name is tried first; when OBS no longer has
 * it (or, without a name, when an input of the default name is already there from an earlier session)
 * the other way is tried once.
 */
export async function configurerAudioObs(volume: number, sourceAudioId: string | null): Promise<string | null> {
  if (!get(estConnecte)) return null;
  const essais = sourceAudioId ? [sourceAudioId, null] : [null, NOM_SOURCE_AUDIO_ECRAN_ATTENTE];
  let derniere: unknown = null;
  for (const sourceId of essais) {
    try {
      const nom = await invoke('configurer_audio_ecran_attente', sourceId ? { volume, sourceId } : { volume });
      audioObsConfigure = true;
      return nom;
    } catch (erreur) {
      derniere = erreur;
    }
  }
  signalerEchecAudio(derniere);
  return null;
}

export async function restaurerAudioObs(): Promise<void> {
  if (!audioObsConfigure) return;
  audioObsConfigure = false;
  try {
    await invoke('restaurer_audio_ecran_attente');
  } catch (erreur) {
    signalerEchecAudio(erreur);
  }
}

// ---------------------------------------------------------------------------------------------------
// Running.

export function lancerEcranAttente(options: { duree?: number } = {}): void {
  const etat = get(ecranAttenteStore);
  if (etat.actif) return;
  const d = Math.max(0, Math.floor(Number(options.duree ?? etat.configuration.duree) || 0));
  compte?.stop();
  annulerFin();
  ecranAttenteStore.update((e) => ({ ...e, actif: true, enPause: false, tempsRestant: d, dureeInitiale: d }));
  compte = creerCompteARebours(
    (reste) => ecranAttenteStore.update((e) => (e.tempsRestant === reste ? e : { ...e, tempsRestant: reste })),
    () => {
      minuterieFin = setTimeout(() => {
        minuterieFin = null;
        arreterEcranAttente();
      }, DELAI_FIN_MS);
    },
    d,
  );
  const { volume, sourceAudioId } = etat.configuration;
  void configurerAudioObs(volume, sourceAudioId).then((nom) => {
    if (nom && nom !== get(ecranAttenteStore).configuration.sourceAudioId) mettreAJourConfigEcranAttente({ sourceAudioId: nom });
    // Stopped while OBS was answering: the desktop audio comes back at once.
    if (nom && !get(ecranAttenteStore).actif) void restaurerAudioObs();
  });
}

export function arreterEcranAttente(): void {
  compte?.stop();
  compte = null;
  annulerFin();
  ecranAttenteStore.update((e) => ({ ...e, actif: false, enPause: false, tempsRestant: 0, dureeInitiale: 0 }));
  void restaurerAudioObs();
}

export function pauserEcranAttente(): void {
  if (!compte) return;
  compte.pause();
  ecranAttenteStore.update((e) => ({ ...e, enPause: true }));
}

export function reprendreEcranAttente(): void {
  if (!compte) return;
  compte.resume();
  ecranAttenteStore.update((e) => ({ ...e, enPause: false }));
}

export function togglePauseEcranAttente(): void {
  const etat = get(ecranAttenteStore);
  if (!etat.actif) return;
  if (etat.enPause) reprendreEcranAttente();
  else pauserEcranAttente();
}

// ---------------------------------------------------------------------------------------------------
// Settings.

export function mettreAJourConfigEcranAttente(partielle: Partial<ConfigEcranAttente>): void {
  ecranAttenteStore.update((e) => ({ ...e, configuration: { ...e.configuration, ...partielle } }));
}

const sauvegardePositions = creerDebounce<void>(() => sauvegarderConfigEcranAttente(), 300);

export function mettreAJourPositionEcranAttente(element: ElementEcranAttente, partielle: Partial<PositionsEcranAttente[ElementEcranAttente]>): void {
  ecranAttenteStore.update((e) => ({ ...e, positions: { ...e.positions, [element]: { ...e.positions[element], ...partielle } } }));
  sauvegardePositions.planifier();
}

export async function sauvegarderConfigEcranAttente(): Promise<void> {
  const { configuration, positions } = get(ecranAttenteStore);
  try {
    const fichier = await ouvrirParametres();
    await fichier.set(CLE_CONFIG_ECRAN_ATTENTE, configuration);
    await fichier.set(CLE_POSITIONS_ECRAN_ATTENTE, positions);
    await fichier.save();
  } catch (erreur) {
    console.warn("[Écran d'attente] Sauvegarde config échouée :", erreur);
  }
}

const estObjet = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

/** Stored members over the defaults; one level deep, so a stored box replaces the default box whole. */
export function fusionnerConfigEcranAttente(
  config: unknown,
  positions: unknown,
): { configuration: ConfigEcranAttente; positions: PositionsEcranAttente } {
  return {
    configuration: { ...configEcranAttenteDefaut(), ...(estObjet(config) ? config : {}) } as ConfigEcranAttente,
    positions: { ...positionsEcranAttenteDefaut(), ...(estObjet(positions) ? positions : {}) } as PositionsEcranAttente,
  };
}

export async function chargerConfigEcranAttente(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    const fusion = fusionnerConfigEcranAttente(await fichier.get(CLE_CONFIG_ECRAN_ATTENTE), await fichier.get(CLE_POSITIONS_ECRAN_ATTENTE));
    ecranAttenteStore.update((e) => ({ ...e, ...fusion }));
  } catch (erreur) {
    console.warn("[Écran d'attente] Chargement config échoué :", erreur);
  }
}

/** Back to the first state (tests, data reset). */
export function reinitialiserEcranAttente(): void {
  compte?.stop();
  compte = null;
  annulerFin();
  sauvegardePositions.annuler();
  audioObsConfigure = false;
  ecranAttenteStore.set(etatInitial());
}
