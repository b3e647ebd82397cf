// What the dashboard sends to the broadcast page, built from its stores: the nine channel values and the
// overlays value that carries them all (with the speedrun state) to every overlay page. Features that
// have not landed yet give null here, which the broadcast page treats as "nothing to show".
import { get, type Readable } from 'svelte/store';
import { ecranAttenteStore } from '../../features/ecran-attente/store';
import { commandeAffichee, snapshotClip } from '../../features/diffusion/interactions';
import { nombreViewers, totalFollowers, totalSubscriptions } from '../../features/communaute/store';
import { objectifsStore, snapshotObjectifs } from '../../features/objectifs/store';
import { bandeauPremierDiffusionStore, type EtatEcranAttente } from '../../features/diffusion/stores';
import { mediaEnLecturePad } from '../../features/pad-numerique/store';
import { evenementsStore, horlogePlanning, planningDiffusionConfig, snapshotPlanning } from '../../features/planning/store';
import { configPresentation, presenceStreamerActif, snapshotPresentation, streamersPresentation } from '../../features/presentation/store';
import { justChattingStore, snapshotJustChatting } from '../../features/just-chatting/store';
import { speedrunStore, snapshotSpeedrun, type SnapshotSpeedrun } from '../../features/speedrun/store';
import { langueStore, type Langue } from '../../base/textes';
import { formatDateStore, type FormatDate } from '../../features/preferences/store';

export function valeurEcranAttente(): EtatEcranAttente {
  const { actif, enPause, tempsRestant, dureeInitiale, afficherMinuteur, configuration, positions } = get(ecranAttenteStore);
  return { actif, enPause, tempsRestant, dureeInitiale, afficherMinuteur, configuration, positions };
}

/** The channel values, by overlays member. */
export const valeurs = {
  clip: () => get(snapshotClip),
  bandeau: () => get(bandeauPremierDiffusionStore),
  commande: () => get(commandeAffichee),
  pad: () => get(mediaEnLecturePad),
  ecranAttente: valeurEcranAttente,
  planning: () => snapshotPlanning(),
  presentation: snapshotPresentation,
  justChatting: snapshotJustChatting,
  objectifs: snapshotObjectifs,
};

export const sourcesCanaux = {
  ecranAttente: [ecranAttenteStore],
  clip: [snapshotClip],
  bandeau: [bandeauPremierDiffusionStore],
  commande: [commandeAffichee],
  pad: [mediaEnLecturePad],
  planning: [planningDiffusionConfig, evenementsStore, horlogePlanning],
  presentation: [streamersPresentation, configPresentation],
  justChatting: [justChattingStore],
  objectifs: [objectifsStore],
} satisfies Record<keyof typeof valeurs, Readable<unknown>[]>;

/** The stores whose changes resend the overlays value. */
export const sourcesOverlays: Readable<unknown>[] = [
  snapshotClip,
  bandeauPremierDiffusionStore,
  commandeAffichee,
  mediaEnLecturePad,
  ecranAttenteStore,
  planningDiffusionConfig,
  evenementsStore,
  horlogePlanning,
  streamersPresentation,
  configPresentation,
  presenceStreamerActif,
  justChattingStore,
  objectifsStore,
  nombreViewers,
  totalFollowers,
  totalSubscriptions,
  speedrunStore,
  langueStore,
  formatDateStore,
];

/** The dashboard's language and date format, which the overlay page (OBS's browser source has no
 * settings file to read) takes from the overlays value. */
export interface ValeurInterface {
  langue: Langue;
  formatDate: FormatDate;
}

export function valeurInterface(): ValeurInterface {
  return { langue: get(langueStore), formatDate: get(formatDateStore) };
}

/** The value of each channel, as its function here builds it. */
export type ValeursCanaux = { [K in keyof typeof valeurs]: ReturnType<(typeof valeurs)[K]> };

/** The overlays value: every channel's value, the speedrun state and the interface's settings, as built
 * here and read back by the broadcast page's hydration. */
export interface ValeurOverlays extends ValeursCanaux {
  speedrun: SnapshotSpeedrun;
  interface: ValeurInterface;
}

export function construireOverlays(): ValeurOverlays {
  return {
    clip: valeurs.clip(),
    bandeau: valeurs.bandeau(),
    commande: valeurs.commande(),
    pad: valeurs.pad(),
    ecranAttente: valeurs.ecranAttente(),
    planning: valeurs.planning(),
    presentation: valeurs.presentation(),
    justChatting: valeurs.justChatting(),
    objectifs: valeurs.objectifs(),
    speedrun: snapshotSpeedrun(),
    interface: valeurInterface(),
  };
}
