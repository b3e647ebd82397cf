// Helix calls from the page: with the stored token, refreshed once when Twitch says it expired; pages
// followed by their cursor; and the channel information and category search of the streaming cards.
import { invoke } from '../../base/hote';
import { notifierAttention, notifierErreur, notifierSucces } from '../../base/notifications';
import { chargerTokens, tokensEnCache } from '../../base/coffre';
import { estMotToken, messageErreurTwitch, refreshRefuse, texteErreur } from './erreurs';
import { twitchCategories, twitchChannelInfo, twitchChargement, twitchSauvegardeEnCours, type Categorie, type ChannelInfo } from './etat';
import { rafraichirTokens, terminerConnexionTwitch } from './session';

const MESSAGE_EXPIRATION = 'Session Twitch expirée. Cliquez pour vous reconnecter.';

/**
 * Runs `appel` with the stored access token. On "token_expire" or "token_invalide" the tokens are
 * refreshed (one refresh shared by every call that failed meanwhile; a call whose token was already
 * replaced just uses the new one) and the call runs once more. The sign-in ends only when Twitch refuses
 * the refresh or refuses the new token too; any other failure is passed on and the tokens stay.
 */
export async function appelHelixAvecRefresh<T>(appel: (accessToken: string) => Promise<T>): Promise<T> {
  const tokens = await chargerTokens();
  if (!tokens?.access_token) throw 'Non connecté à Twitch';
  try {
    return await appel(tokens.access_token);
  } catch (erreur) {
    if (!estMotToken(texteErreur(erreur))) throw erreur;
  }
  const actuels = tokensEnCache();
  let accessToken: string;
  if (actuels && actuels.access_token !== tokens.access_token) {
    accessToken = actuels.access_token;
  } else {
    try {
      accessToken = (await rafraichirTokens(actuels ?? tokens)).access_token;
    } catch (erreur) {
      if (refreshRefuse(texteErreur(erreur))) await terminerConnexionTwitch(MESSAGE_EXPIRATION);
      throw erreur;
    }
  }
  try {
    return await appel(accessToken);
  } catch (erreur) {
    if (estMotToken(texteErreur(erreur))) await terminerConnexionTwitch(MESSAGE_EXPIRATION);
    throw erreur;
  }
}

/** One page of a Helix list as the core gives it. */
/** A page of a Helix list as the core answers it (followers, subscriptions). */
export interface PageHelix<T> {
  data: T[];
  total?: number;
  pagination_cursor?: string | null;
}

export interface OptionsPagination<P extends PageHelix<unknown>> {
  appelPage: (accessToken: string, curseur: string | null) => Promise<P>;
  maxPages?: number;
  curseurInitial?: string | null;
  /** Other numbers of the page to keep (the last page's, 0 when none says). */
  clesExtras?: readonly Exclude<keyof P & string, keyof PageHelix<unknown>>[];
}

export type ListeHelix<P extends PageHelix<unknown>> = { total: number; data: P['data'] } & Record<string, unknown>;

/** Follows the cursor for at most `maxPages` pages; a failing page drops what was gathered. */
export async function paginerHelix<P extends PageHelix<unknown>>({
  appelPage,
  maxPages = 20,
  curseurInitial = null,
  clesExtras = [],
}: OptionsPagination<P>): Promise<ListeHelix<P>> {
  let total = 0;
  const data: P['data'] = [];
  const extras: Record<string, unknown> = Object.fromEntries(clesExtras.map((cle) => [cle, 0]));
  let curseur = curseurInitial;
  for (let n = 0; n < maxPages; n++) {
    const depuis = curseur;
    const page = await appelHelixAvecRefresh((token) => appelPage(token, depuis));
    if (page.total) total = page.total;
    for (const cle of clesExtras) {
      if (page[cle] !== undefined && page[cle] !== null) extras[cle] = page[cle];
    }
    const lot = page.data;
    data.push(...lot);
    if (!page.pagination_cursor || lot.length === 0) break;
    curseur = page.pagination_cursor;
  }
  return { total, data, ...extras };
}

export async function chargerChannelInfo(): Promise<ChannelInfo | null> {
  const tokens = await chargerTokens();
  if (!tokens?.broadcaster_id) return null;
  twitchChargement.set(true);
  try {
    const info = await appelHelixAvecRefresh((accessToken) =>
      invoke('twitch_get_channel_info', { accessToken, broadcasterId: tokens.broadcaster_id }),
    );
    twitchChannelInfo.set(info);
    return info;
  } catch (erreur) {
    const texte = messageErreurTwitch(erreur);
    if (texteErreur(erreur) === 'rate_limite') notifierAttention(texte);
    else notifierErreur(`Chargement infos chaîne : ${texte}`);
    return null;
  } finally {
    twitchChargement.set(false);
  }
}

export interface ConfigChaine {
  titre: string;
  gameId: string;
  langue: string;
  tags: string[];
}

export async function sauverChannelInfo({ titre, gameId, langue, tags }: ConfigChaine): Promise<boolean> {
  const tokens = await chargerTokens();
  if (!tokens?.broadcaster_id) {
    notifierErreur('Non connecté à Twitch');
    return false;
  }
  twitchSauvegardeEnCours.set(true);
  try {
    await appelHelixAvecRefresh((accessToken) =>
      invoke('twitch_modify_channel_info', { accessToken, broadcasterId: tokens.broadcaster_id, titre, gameId, langue, tags }),
    );
    notifierSucces('Configuration du stream mise à jour sur Twitch');
    await chargerChannelInfo();
    return true;
  } catch (erreur) {
    const texte = messageErreurTwitch(erreur);
    if (texteErreur(erreur) === 'rate_limite') notifierAttention(texte);
    else notifierErreur(`Sauvegarde config Twitch : ${texte}`);
    return false;
  } finally {
    twitchSauvegardeEnCours.set(false);
  }
}

/** The categories matching `texte`, sent as typed; a blank text asks nothing. */
export async function rechercherCategoriesTwitch(texte: string): Promise<Categorie[]> {
  if (texte.trim() === '') {
    twitchCategories.set([]);
    return [];
  }
  try {
    const categories =
      (await appelHelixAvecRefresh((accessToken) => invoke('twitch_search_categories', { accessToken, query: texte }))) ?? [];
    twitchCategories.set(categories);
    return categories;
  } catch (erreur) {
    console.warn('[Twitch] Recherche catégories échouée:', erreur);
    twitchCategories.set([]);
    return [];
  }
}
