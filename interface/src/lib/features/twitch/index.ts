// The Twitch account store: the streamer's sign-in (device code, the tokens in the encrypted vault, the
// restore at start, the sign-out), the Helix call helpers every Twitch feature goes through, and the
// channel information. Console lines carry the login, never a token or the vault password.
export {
  twitchConnecte,
  twitchConnexionEnCours,
  twitchUserCode,
  twitchVerificationUri,
  twitchErreurConnexion,
  twitchScopesManquants,
  twitchChannelInfo,
  twitchChargement,
  twitchSauvegardeEnCours,
  twitchCategories,
  type ChannelInfo,
  type Categorie,
} from './etat';
export { chargerTokens, CLE_TOKENS, CLIENT_COFFRE, FICHIER_COFFRE, type TokensTwitch } from '../../base/coffre';
export { messageErreurTwitch } from './erreurs';
export {
  CLE_CLIENT_ID,
  chargerOrigineClientId,
  clientIdReglages,
  clientIdValide,
  enregistrerClientId,
  origineClientIdTwitch,
  type OrigineClientId,
} from './client-id';
export type { OptionsPolling, PollingTwitch, ResultatPoll } from './polling';
export { signalSessionExpiree } from './session';
export {
  deconnecterTwitch,
  demarrerConnexionTwitch,
  demarrerPollingTokenTwitch,
  lancerConnexionTwitch,
  pollerTokenTwitch,
  verificationConnexionTerminee,
  verifierConnexionTwitch,
  type ReponseDeviceCode,
  type ReponseValidate,
} from './connexion';
export {
  appelHelixAvecRefresh,
  chargerChannelInfo,
  paginerHelix,
  rechercherCategoriesTwitch,
  sauverChannelInfo,
  type ConfigChaine,
  type ListeHelix,
  type OptionsPagination,
  type PageHelix,
} from './helix';

/** Twitch's device-activation page: shown and opened when a code comes without a usable address. */
export const PAGE_ACTIVATION_TWITCH = 'https://www.twitch.tv/activate';

/** The activation address to show and open. It comes from the network: only an https address is taken,
 * anything else gives the default page. */
export function adresseActivation(uri: string, defaut = PAGE_ACTIVATION_TWITCH): string {
  try {
    if (new URL(uri).protocol === 'https:') return uri;
  } catch {
    // Not an address: the default page.
  }
  return defaut;
}
export { default as ClientIdTwitch } from './ClientIdTwitch.svelte';
export { definirParametresGql, fetchClipMp4Url, parametresGql } from './clips-gql';
