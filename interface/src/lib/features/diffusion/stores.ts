// The broadcast page's overlay stores: what the waiting screen, the welcome clip, the first-message
// banner, the viewer command, the numeric-pad media and the other on-stream overlays draw. They start
// empty and are filled from the dashboard ("__overlays" on "/etat", or the channel events).
import { writable } from 'svelte/store';

export interface Boite {
  x: number;
  y: number;
  largeur: number;
  hauteur: number;
}

export interface EtatEcranAttente {
  actif: boolean;
  enPause: boolean;
  tempsRestant: number;
  dureeInitiale: number;
  afficherMinuteur: boolean;
  configuration: {
    titre?: string;
    afficherTitre?: boolean;
    afficherProgramme?: boolean;
    afficherChat?: boolean;
    fondAnime?: boolean;
    mediaData?: { url?: string | null } | null;
    volume?: number;
    programme?: { heure?: string; label?: string }[];
    styleVisuel?: string;
    [champ: string]: unknown;
  } | null;
  positions: {
    titre?: Partial<Boite> & { taille?: number };
    minuteur?: Partial<Boite>;
  } | null;
}

export interface PaireClip {
  evenement: { type?: string; pseudo?: string; videoUrl?: string | null; [champ: string]: unknown } | null;
  config: {
    actif?: boolean;
    texteTemplate?: string;
    videoFond?: string | null;
    sonActive?: boolean;
    couleurTexte?: string;
    tailleTexte?: number;
    position?: Partial<Boite>;
    [champ: string]: unknown;
  } | null;
}

export interface PaireBandeau {
  message: { displayName?: string; message?: string; avatarUrl?: string | null; [champ: string]: unknown } | null;
  config: { actif?: boolean; afficherVellimo?: boolean; tailleVellimo?: number; [champ: string]: unknown } | null;
}

export interface CommandeAffichee {
  commande: {
    nom?: string;
    typeCommande?: string;
    texte?: string;
    media?: { type?: string; url?: string; nom?: string; videoUrl?: string | null } | null;
    effet?: string;
    couleurs?: { texte?: string; fond?: string; bordure?: string } | null;
    actif?: boolean;
    [champ: string]: unknown;
  } | null;
  auteur?: { login?: string; [champ: string]: unknown } | null;
  timestamp?: number;
}

export interface MediaPad {
  type: 'image' | 'video' | string;
  url: string;
  duree?: number;
  bounce?: boolean;
  zoom?: boolean;
  volume?: number;
}

export interface EtatJustChattingDiffusion {
  justChattingActif: boolean;
  titrePersonnalise: string;
}

export interface SnapshotObjectifs {
  goals: unknown[];
  encartViewers: { actif: boolean; position: Boite | null; valeur: number };
}

export const ecranAttenteInitial = (): EtatEcranAttente => ({
  actif: false,
  enPause: false,
  tempsRestant: 0,
  dureeInitiale: 0,
  afficherMinuteur: true,
  configuration: null,
  positions: null,
});
export const objectifsVides = (): SnapshotObjectifs => ({
  goals: [],
  encartViewers: { actif: false, position: null, valeur: 0 },
});
export const TITRE_JUST_CHATTING_DEFAUT = 'Tessaron';

export const ecranAttenteDiffusionStore = writable<EtatEcranAttente>(ecranAttenteInitial());
export const clipDiffusionStore = writable<PaireClip | null>({ evenement: null, config: null });
/** On the dashboard, the same store is the first-message banner's own pair. */
export const bandeauPremierDiffusionStore = writable<PaireBandeau | null>({ message: null, config: null });
export const commandeDiffusionStore = writable<CommandeAffichee | null>(null);
export const padNumeriqueDiffusionStore = writable<MediaPad | null>(null);
export const planningDiffusionStore = writable<unknown>(null);
export const presentationDiffusionStore = writable<unknown>({ actif: false, streamer: null, clipEnLecture: null });
export const justChattingDiffusionStore = writable<EtatJustChattingDiffusion>({
  justChattingActif: false,
  titrePersonnalise: TITRE_JUST_CHATTING_DEFAUT,
});
export const objectifsDiffusionStore = writable<SnapshotObjectifs>(objectifsVides());
