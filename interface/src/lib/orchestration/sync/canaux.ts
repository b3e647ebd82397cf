// The nine channels of the host route, each with its broadcast store and whether an event without a
// value is ignored.
import type { Writable } from 'svelte/store';
import {
  bandeauPremierDiffusionStore,
  clipDiffusionStore,
  commandeDiffusionStore,
  ecranAttenteDiffusionStore,
  justChattingDiffusionStore,
  objectifsDiffusionStore,
  padNumeriqueDiffusionStore,
  planningDiffusionStore,
  presentationDiffusionStore,
} from '../../features/diffusion/stores';
import type { CanalSync } from '../../base/hote';
import { creerSyncDiffusion, type SyncDiffusion } from './canal';
import { sourcesCanaux, valeurs } from './sources';

const canal = (
  nom: CanalSync,
  cle: keyof typeof valeurs,
  storeDiffusion: Writable<never>,
  guardPayload: boolean,
): SyncDiffusion =>
  creerSyncDiffusion({ canal: nom, storeDiffusion, storesSource: sourcesCanaux[cle], construireSnapshot: valeurs[cle], guardPayload });

const w = <T>(s: Writable<T>) => s as unknown as Writable<never>;

export const syncEcranAttente = canal('ecran-attente:sync', 'ecranAttente', w(ecranAttenteDiffusionStore), true);
export const syncClipBienvenue = canal('clip-bienvenue:sync', 'clip', w(clipDiffusionStore), false);
export const syncBandeauPremierMessage = canal('bandeau-premier-message:sync', 'bandeau', w(bandeauPremierDiffusionStore), false);
export const syncCommandeOverlay = canal('commande-overlay:sync', 'commande', w(commandeDiffusionStore), false);
export const syncPadNumerique = canal('pad-numerique:sync', 'pad', w(padNumeriqueDiffusionStore), false);
export const syncPlanning = canal('planning:sync', 'planning', w(planningDiffusionStore), true);
export const syncPresentation = canal('presentation:sync', 'presentation', w(presentationDiffusionStore), true);
export const syncJustChatting = canal('just-chatting:sync', 'justChatting', w(justChattingDiffusionStore), true);
export const syncObjectifs = canal('objectifs:sync', 'objectifs', w(objectifsDiffusionStore), true);

/** In the order the broadcast page starts and stops them. */
export const canauxDiffusion: SyncDiffusion[] = [
  syncEcranAttente,
  syncClipBienvenue,
  syncBandeauPremierMessage,
  syncCommandeOverlay,
  syncPadNumerique,
  syncPlanning,
  syncPresentation,
  syncJustChatting,
  syncObjectifs,
];
