// How the Twitch store reads a failure: by its text, the core's short words compared whole. The store
// also tells a refusal by Twitch (the token or the refresh token is no good) from Twitch being out of
// reach (no network, a 5xx, a rate limit), since only a refusal may sign the streamer out.
import { texteErreur } from '../../base/utilitaires/texte-erreur';

/** The words of a Helix or validation refusal of the access token. */
const MOTS_TOKEN = new Set(['token_expire', 'token_invalide']);

export const TEXTE_RATE_LIMITE = 'Twitch limite le nombre de requêtes (quota partagé). Réessayez dans quelques secondes.';
export const TEXTE_SESSION_EXPIREE = 'Session Twitch expirée. Reconnectez-vous.';

export { texteErreur };

export function estMotToken(texte: string): boolean {
  return MOTS_TOKEN.has(texte);
}

/** The text shown to the user for a failure. */
export function messageErreurTwitch(erreur: unknown): string {
  const texte = texteErreur(erreur);
  if (texte === 'rate_limite') return TEXTE_RATE_LIMITE;
  if (estMotToken(texte)) return TEXTE_SESSION_EXPIREE;
  return texte;
}

/** A validation failure saying the access token itself is no good (a refresh may save the session).
 * Anything else (network, 5xx, rate limit, an unreadable reply or vault) means Twitch could not judge it. */
export function validationRefusee(texte: string): boolean {
  return estMotToken(texte) || /^Validation token 4\d\d /.test(texte) || texte.startsWith('Header Authorization invalide');
}

/** Twitch refused the refresh token: the stored sign-in is over. A refresh that failed for any other
 * reason leaves the tokens as they are. */
export function refreshRefuse(texte: string): boolean {
  return /^Refresh token 4\d\d /.test(texte);
}
