// What viewers' chat activity puts on stream from the dashboard: the welcome clip playing (its event and
// settings) and the viewer command being shown. The chat-interaction features set these through the
// overlay queue; the first-message banner's pair is the shared `bandeauPremierDiffusionStore`.
import { derived, writable } from 'svelte/store';
import type { CommandeAffichee, PaireClip } from './stores';

export const evenementCourant = writable<PaireClip['evenement']>(null);
export const clipConfig = writable<PaireClip['config']>(null);
export const snapshotClip = derived([evenementCourant, clipConfig], ([evenement, config]): PaireClip => ({ evenement, config }));
export const commandeAffichee = writable<CommandeAffichee | null>(null);
