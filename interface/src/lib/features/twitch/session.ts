// The life of a stored sign-in: the one refresh at a time, its end when Twitch refuses it, the expiry
// warning, and the chat that follows the sign-in.
import { invoke, type ReponseToken } from '../../base/hote';
import { ouvrirCarte } from '../../base/registre-cartes';
import { connecterChat, deconnecterChat } from '../chat';
import { notifierAttention } from '../../base/notifications';
import { effacerTokens, sauverTokens, type TokensTwitch } from '../../base/coffre';
import { TEXTE_SESSION_EXPIREE } from './erreurs';
import { twitchConnecte } from './etat';

export type { ReponseToken };

let refreshEnCours: Promise<TokensTwitch> | null = null;
let signalEnvoye = false;

// The expiry warning is shown at most once between two sign-ins.
twitchConnecte.subscribe((connecte) => {
  if (connecte) signalEnvoye = false;
});

/**
 * Exchanges the refresh token for a new pair and keeps it. Twitch rotates refresh tokens: a second
 * refresh with the same one would be refused and sign the streamer out, so callers that arrive while a
 * refresh runs share it.
 */
export function rafraichirTokens(tokens: TokensTwitch): Promise<TokensTwitch> {
  if (!refreshEnCours) {
    let refresh: Promise<TokensTwitch> | undefined;
    refresh = (async () => {
      try {
        const reponse = await invoke('twitch_refresh_token', { refreshToken: tokens.refresh_token });
        const nouveaux: TokensTwitch = {
          ...tokens,
          access_token: reponse.access_token,
          refresh_token: reponse.refresh_token,
          expires_in: reponse.expires_in,
        };
        await sauverTokens(nouveaux);
        return nouveaux;
      } finally {
        if (refreshEnCours === refresh) refreshEnCours = null;
      }
    })();
    refreshEnCours = refresh;
  }
  return refreshEnCours;
}

/** Ends a sign-in Twitch no longer accepts: the record goes, no revocation is sent. */
export async function terminerConnexionTwitch(message: string): Promise<void> {
  await effacerTokens();
  twitchConnecte.set(false);
  void signalSessionExpiree(message);
}

/** Warns once and opens the card "connexions", so the streamer can sign in again. */
export async function signalSessionExpiree(message?: string): Promise<void> {
  if (signalEnvoye) return;
  signalEnvoye = true;
  notifierAttention(message ?? TEXTE_SESSION_EXPIREE);
  try {
    ouvrirCarte('connexions');
  } catch (erreur) {
    console.warn('[Twitch] Ouverture carte connexions échouée :', erreur);
  }
}

// The chat follows the sign-in: started after a sign-in or a good token check, stopped at sign-out.
export async function connecterChatAuto(): Promise<void> {
  await connecterChat('twitch');
}

export async function deconnecterChatAuto(): Promise<void> {
  await deconnecterChat('twitch');
}
