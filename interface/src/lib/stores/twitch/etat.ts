// The observable state of the Twitch account: the sign-in, and the channel information read through it.
import { writable } from 'svelte/store';

/** A channel's settings as the core gives them. */
export interface ChannelInfo {
  broadcaster_id: string;
  broadcaster_login: string;
  broadcaster_name: string;
  game_id: string;
  game_name: string;
  title: string;
  broadcaster_language: string;
  tags: string[];
}

export interface Categorie {
  id: string;
  name: string;
  box_art_url: string;
}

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
