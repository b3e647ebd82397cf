// Signing in with a device code, restoring the sign-in at start, signing out, and the scope check.
import { get } from 'svelte/store';
import { invoke, type ReponseDeviceCode, type ReponseValidate } from '../../base/hote';
import { notifierAttention, notifierErreur, notifierInfo, notifierSucces } from '../../base/notifications';
import { chargerTokens, effacerTokens, sauverTokens, type TokensTwitch } from '../../base/coffre';
import { messageErreurTwitch, refreshRefuse, texteErreur, validationRefusee } from './erreurs';
import {
  twitchChannelInfo,
  twitchConnecte,
  twitchConnexionEnCours,
  twitchErreurConnexion,
  twitchScopesManquants,
  twitchUserCode,
  twitchVerificationUri,
} from './etat';
import { planifierPolling, type OptionsPolling, type PollingTwitch, type ResultatPoll } from './polling';
import {
  connecterChatAuto,
  deconnecterChatAuto,
  rafraichirTokens,
  terminerConnexionTwitch,
  type ReponseToken,
} from './session';

export type { ReponseDeviceCode, ReponseValidate };

const MESSAGE_RESTAURATION = 'Session Twitch expirée. Reconnectez-vous pour utiliser les fonctionnalités communauté.';
export const TEXTE_INJOIGNABLE = 'Twitch injoignable pour le moment : connexion gardée, nouvel essai automatique.';

/** Waits before restoring again while Twitch is out of reach: 5 s, doubled each time, at most 60 s. */
export function delaiNouvelEssai(essai: number): number {
  return Math.min(5000 * 2 ** essai, 60_000);
}

let essaisRestauration = 0;
let minuterieRestauration: ReturnType<typeof setTimeout> | null = null;

function annulerNouvelEssai(): void {
  if (minuterieRestauration !== null) clearTimeout(minuterieRestauration);
  minuterieRestauration = null;
}

twitchConnecte.subscribe((connecte) => {
  if (!connecte) return;
  annulerNouvelEssai();
  essaisRestauration = 0;
  if (get(twitchErreurConnexion) === TEXTE_INJOIGNABLE) twitchErreurConnexion.set('');
});

export async function demarrerConnexionTwitch(): Promise<ReponseDeviceCode | null> {
  twitchConnexionEnCours.set(true);
  twitchErreurConnexion.set('');
  try {
    const reponse = await invoke('twitch_demarrer_device_flow');
    twitchUserCode.set(reponse.user_code);
    twitchVerificationUri.set(reponse.verification_uri);
    return reponse;
  } catch (erreur) {
    const texte = messageErreurTwitch(erreur);
    twitchErreurConnexion.set(texte);
    if (texteErreur(erreur) === 'rate_limite') notifierAttention(texte);
    else notifierErreur(`Connexion Twitch : ${texte}`);
    return null;
  } finally {
    twitchConnexionEnCours.set(false);
  }
}

function finDuPoll(texte: string): ResultatPoll {
  if (texte === 'code_expire') {
    twitchErreurConnexion.set('Code expiré, veuillez relancer la connexion');
    notifierErreur('Code Twitch expiré');
    return 'expire';
  }
  twitchErreurConnexion.set(texte);
  return 'erreur';
}

/** One poll: the tokens once the user approved the code, validated and kept in the vault. */
export async function pollerTokenTwitch(deviceCode: string): Promise<ResultatPoll> {
  let reponse: ReponseToken;
  try {
    reponse = await invoke('twitch_poller_token', { deviceCode });
  } catch (erreur) {
    const texte = texteErreur(erreur);
    if (texte === 'en_attente' || texte === 'ralentir' || texte === 'rate_limite') return texte;
    return finDuPoll(texte);
  }
  try {
    const validation = await invoke('twitch_valider_token', { accessToken: reponse.access_token });
    await sauverTokens({
      access_token: reponse.access_token,
      refresh_token: reponse.refresh_token,
      broadcaster_id: validation.user_id,
      login: validation.login,
      expires_in: reponse.expires_in,
    });
    twitchConnecte.set(true);
    twitchUserCode.set('');
    twitchVerificationUri.set('');
    await verifierScopesTwitch(validation.scopes);
    notifierSucces(`Connecté à Twitch : ${validation.login}`);
    void connecterChatAuto();
    return true;
  } catch (erreur) {
    return finDuPoll(texteErreur(erreur));
  }
}

/** Polls every `intervalMs` (3 s) until the tokens come, the code expires or an error ends it. */
export function demarrerPollingTokenTwitch({ deviceCode, ...options }: OptionsPolling): PollingTwitch {
  return planifierPolling(() => pollerTokenTwitch(deviceCode), options);
}

/** A sign-in from a card: the code asked for, then polled every 3 s. Null when no code came (the store
 * has shown why); `onFin` when the attempt ends by itself. */
export async function lancerConnexionTwitch(onFin: () => void): Promise<PollingTwitch | null> {
  const reponse = await demarrerConnexionTwitch();
  return reponse && demarrerPollingTokenTwitch({ deviceCode: reponse.device_code, onFin });
}

/**
 * Signs out: the record leaves the vault first, then the token is revoked. When the record cannot be
 * removed nothing else changes and the failure is shown: the page keeps matching the file, which the
 * next start would sign in with.
 */
export async function deconnecterTwitch(): Promise<void> {
  annulerNouvelEssai();
  essaisRestauration = 0;
  const tokens = await chargerTokens();
  const echec = await effacerTokens();
  if (echec !== null) {
    notifierErreur(`Déconnexion Twitch impossible : ${echec}`);
    return;
  }
  if (tokens?.access_token) {
    await invoke('twitch_revoquer_token', { accessToken: tokens.access_token }).catch(() => {});
  }
  twitchConnecte.set(false);
  twitchChannelInfo.set(null);
  notifierInfo('Déconnecté de Twitch');
  void deconnecterChatAuto();
}

/** Twitch could not be asked: the tokens stay, the page says so once and tries again later. */
function restaurationReportee(texte: string): false {
  twitchConnecte.set(false);
  const delai = delaiNouvelEssai(essaisRestauration);
  essaisRestauration += 1;
  console.warn(`[Twitch] verifierConnexionTwitch — Twitch injoignable, tokens gardés, nouvel essai dans ${delai / 1000} s :`, texte);
  if (essaisRestauration === 1) {
    twitchErreurConnexion.set(TEXTE_INJOIGNABLE);
    notifierAttention(TEXTE_INJOIGNABLE);
  }
  annulerNouvelEssai();
  minuterieRestauration = setTimeout(() => {
    minuterieRestauration = null;
    void verifierConnexionTwitch();
  }, delai);
  return false;
}

async function restaurerParRefresh(tokens: TokensTwitch): Promise<boolean> {
  if (!tokens.refresh_token) {
    console.info('[Twitch] verifierConnexionTwitch — pas de refresh token, effacement');
    await terminerConnexionTwitch(MESSAGE_RESTAURATION);
    return false;
  }
  try {
    await rafraichirTokens(tokens);
  } catch (erreur) {
    const texte = texteErreur(erreur);
    console.error('[Twitch] verifierConnexionTwitch — refresh échoué:', texte);
    if (!refreshRefuse(texte)) return restaurationReportee(texte);
    await terminerConnexionTwitch(MESSAGE_RESTAURATION);
    return false;
  }
  console.info('[Twitch] verifierConnexionTwitch — token rafraîchi, connecté');
  twitchConnecte.set(true);
  void connecterChatAuto();
  return true;
}

/** The sign-in check under way, if any. */
let verificationEnCours: Promise<boolean> | null = null;

/** Settles once no sign-in check is under way. Readers started with the page wait for it: with the stored
 * tokens still unchecked, a token Twitch no longer accepts would end the sign-in from their side, with
 * their warning instead of the one that tells the streamer what stopped working. */
export async function verificationConnexionTerminee(): Promise<void> {
  while (verificationEnCours) await verificationEnCours.catch(() => false);
}

/** Restores the stored sign-in at start: validated, else refreshed once; removed only when Twitch
 * refuses it. */
export function verifierConnexionTwitch(): Promise<boolean> {
  const verification = verifierEtRestaurer().finally(() => {
    if (verificationEnCours === verification) verificationEnCours = null;
  });
  verificationEnCours = verification;
  return verification;
}

async function verifierEtRestaurer(): Promise<boolean> {
  annulerNouvelEssai();
  console.info('[Twitch] verifierConnexionTwitch — début');
  const tokens = await chargerTokens();
  if (!tokens?.access_token) {
    console.info('[Twitch] verifierConnexionTwitch — pas de tokens, non connecté');
    twitchConnecte.set(false);
    return false;
  }
  console.info('[Twitch] verifierConnexionTwitch — tokens trouvés, validation...');
  let validation: ReponseValidate;
  try {
    validation = await invoke('twitch_valider_token', { accessToken: tokens.access_token });
    if (validation.user_id !== tokens.broadcaster_id) {
      await sauverTokens({ ...tokens, broadcaster_id: validation.user_id, login: validation.login });
    }
  } catch (erreur) {
    const texte = texteErreur(erreur);
    if (!validationRefusee(texte)) return restaurationReportee(texte);
    console.warn('[Twitch] verifierConnexionTwitch — token invalide:', texte);
    return restaurerParRefresh(tokens);
  }
  console.info('[Twitch] verifierConnexionTwitch — token valide, connecté');
  twitchConnecte.set(true);
  await verifierScopesTwitch(validation.scopes);
  void connecterChatAuto();
  return true;
}

/** Sets `twitchScopesManquants` from the granted scopes and warns when some are missing. */
export async function verifierScopesTwitch(scopes: string[] | undefined | null): Promise<string[]> {
  try {
    const manquants = await invoke('twitch_scopes_manquants', { scopesToken: scopes ?? [] });
    twitchScopesManquants.set(manquants);
    if (manquants.length > 0) {
      const n = manquants.length;
      console.warn(`[Twitch] ${n} scope(s) manquant(s) :`, manquants);
      notifierAttention(`Twitch : ${n} permission(s) manquante(s). Reconnectez-vous pour activer la communauté et la modération.`);
    }
    return manquants;
  } catch (erreur) {
    console.warn('[Twitch] Vérification scopes échouée :', erreur);
    twitchScopesManquants.set([]);
    return [];
  }
}
