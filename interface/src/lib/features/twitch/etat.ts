// The observable state of the Twitch account: the sign-in, and the channel information read through it.
import { writable } from 'svelte/store';
import type { Categorie, ChannelInfo } from '../../base/hote';

export type { Categorie, ChannelInfo };

/** Signed in with a token that was validated or refreshed. */
export const twitchConnecte = writable(false);
/** Only while the device-code request to the core runs. */
export const twitchConnexionEnCours = writable(false);
/** The code to type on Twitch's activation page; emptied after a successful sign-in. */
export const twitchUserCode = writable('');
export const twitchVerificationUri = writable('');
/** The last sign-in error, shown by the cards; emptied when a sign-in starts. */
export const twitchErreurConnexion = writable('');
/** The required scopes the current token lacks. */
export const twitchScopesManquants = writable<string[]>([]);

export const twitchChannelInfo = writable<ChannelInfo | null>(null);
export const twitchChargement = writable(false);
export const twitchSauvegardeEnCours = writable(false);
export const twitchCategories = writable<Categorie[]>([]);
