// The community store: the broadcaster's Twitch audience (live stream, followers, subscribers, moderators,
// VIPs, bans, profile pictures), the follows lost since the previous start, and the moderation actions.
// Everything is read once per sign-in and only the stream information is polled. No function throws.
import { derived, get, writable } from 'svelte/store';
import { attribuerClipsAutomatiques, chargerConfigClip, declencherClip, listerConfigsPlateforme, viewersPourAttribution } from './clips-bienvenue';
import {
  invoke,
  invoquer,
  invoquerAvec,
  type ArgumentsDe,
  type AvatarUtilisateur,
  type Follower,
  type Moderateur,
  type ReponseDe,
  type StreamInfo,
  type Subscription,
  type UtilisateurBanni,
  type Vip,
} from '../../base/hote';
import { creerDebounce } from '../../base/utilitaires/debounce';
import { notifierAttention, notifierErreur, notifierInfo, notifierSucces } from '../../base/notifications';
import { enregistrerParametre, ouvrirParametres } from '../../base/parametres-ui';
import {
  appelHelixAvecRefresh,
  chargerTokens,
  paginerHelix,
  twitchConnecte,
  twitchScopesManquants,
  verificationConnexionTerminee,
} from '../twitch';

export type { AvatarUtilisateur, Follower, StreamInfo, Subscription, UtilisateurBanni };

export interface UnfollowHistorique extends Follower {
  dateDetection: string;
}

/** A moderator or a VIP of the channel. */
export type MembreChaine = Moderateur | Vip;

export interface ConfigCommunaute {
  afficherViewers: boolean;
  intervallePolling: number;
  detecterUnfollows: boolean;
}

export const CLE_SNAPSHOT_FOLLOWERS = 'communaute-snapshot-followers';
export const CLE_HISTORIQUE_UNFOLLOWS = 'communaute-historique-unfollows';
export const CLE_CONFIG_COMMUNAUTE = 'communaute-config';
export const MAX_HISTORIQUE = 500;
export const POLLING_DEFAUT_MS = 60000;
export const DELAI_SAUVEGARDE_CONFIG_MS = 400;
/** Twitch's longest time-out: 14 days. */
export const DUREE_TIMEOUT_MAX = 1209600;

const configDefaut = (): ConfigCommunaute => ({ afficherViewers: true, intervallePolling: POLLING_DEFAUT_MS, detecterUnfollows: true });

/** The last stream information, or null when offline or never read. */
export const streamInfo = writable<StreamInfo | null>(null);
export const nombreViewers = derived(streamInfo, (s) => s?.viewer_count ?? 0);
export const estEnLigne = derived(streamInfo, (s) => s?.type === 'live');
export const followers = writable<Follower[]>([]);
export const totalFollowers = writable(0);
export const moderateurs = writable<MembreChaine[]>([]);
export const vips = writable<MembreChaine[]>([]);
export const bannis = writable<UtilisateurBanni[]>([]);
export const avatarsCommunaute = writable<Record<string, string>>({});
export const subscriptions = writable<Subscription[]>([]);
export const totalSubscriptions = writable(0);
export const pointsSubscriptions = writable(0);
export const idsSubs = derived(subscriptions, (l) => new Set(l.map((s) => s.user_id)));
export const tiersSubs = derived(subscriptions, (l) => {
  const tiers: Record<string, string> = {};
  for (const s of l) tiers[s.user_id] = s.tier;
  return tiers;
});
export const idsModerateurs = derived(moderateurs, (l) => new Set(l.map((m) => m.user_id)));
export const idsVips = derived(vips, (l) => new Set(l.map((m) => m.user_id)));
export const idsBannis = derived(bannis, (l) => new Set(l.map((m) => m.user_id)));
export const unfollowsDetectes = writable<Follower[]>([]);
export const historiqueUnfollows = writable<UnfollowHistorique[]>([]);
export const configCommunaute = writable<ConfigCommunaute>(configDefaut());

const SCOPES_MODERATION = ['moderator:read:followers', 'moderator:read:moderators', 'moderator:read:vips', 'moderator:read:banned_users'];
export const scopesModerationAccordes = () => !get(twitchScopesManquants).some((s) => SCOPES_MODERATION.includes(s));
export const scopeSubsAccorde = () => !get(twitchScopesManquants).includes('channel:read:subscriptions');

let minuteriePolling: ReturnType<typeof setInterval> | null = null;
let attributionLancee = false;
let desabonnerConnexion: (() => void) | null = null;
/** The reading started for the current sign-in: its account, and whether its follower list came. A sign-in
 * of another account, or one after a reading that failed (a stale token at start), reads again. */
let lecture: { compte: string; reussie: Promise<boolean> } | null = null;

type Objet = Record<string, unknown>;
const estObjet = (v: unknown): v is Objet => v !== null && typeof v === 'object' && !Array.isArray(v);

async function jetonsChaine() {
  const tokens = await chargerTokens();
  return tokens?.access_token && tokens.broadcaster_id ? tokens : null;
}

// ---------------------------------------------------------------------------------------------------
// Loaders.

export async function chargerStreamInfo(): Promise<StreamInfo | null> {
  try {
    const tokens = await jetonsChaine();
    if (!tokens) return null;
    const info = await appelHelixAvecRefresh((accessToken) =>
      invoke('twitch_get_stream_info', { accessToken, broadcasterId: tokens.broadcaster_id }),
    );
    streamInfo.set(info ?? null);
    return info ?? null;
  } catch (erreur) {
    if (erreur === 'rate_limite') console.warn('[Communaute] Rate limit Twitch — retry plus tard');
    else console.warn('[Communaute] chargerStreamInfo échoué :', erreur);
    return null;
  }
}

export interface LectureFollowers {
  total: number;
  data: Follower[];
  pagination_cursor: null;
}

export async function chargerFollowers(): Promise<LectureFollowers | null> {
  if (!scopesModerationAccordes()) {
    console.warn('[Communaute] Scopes followers manquants — skip');
    return null;
  }
  try {
    const tokens = await jetonsChaine();
    if (!tokens) return null;
    const lu = await paginerHelix({
      appelPage: (accessToken: string, after: string | null) =>
        invoke('twitch_get_followers', { accessToken, broadcasterId: tokens.broadcaster_id, first: 100, after }),
    });
    followers.set(lu.data);
    totalFollowers.set(lu.total);
    console.info(`[Communaute] ${lu.data.length} follower(s) chargé(s) (total Twitch: ${lu.total})`);
    return { total: lu.total, data: lu.data, pagination_cursor: null };
  } catch (erreur) {
    console.warn('[Communaute] chargerFollowers échoué :', erreur);
    return null;
  }
}

type CommandeListeChaine = 'twitch_get_moderateurs' | 'twitch_get_vips' | 'twitch_get_bannis';

async function chargerListe<C extends CommandeListeChaine>(
  commande: C,
  store: { set(v: ReponseDe<C>): void },
  nom: string,
): Promise<ReponseDe<C> | null> {
  if (!scopesModerationAccordes()) return null;
  try {
    const tokens = await jetonsChaine();
    if (!tokens) return null;
    const liste = await appelHelixAvecRefresh((accessToken) =>
      invoquer(commande, { accessToken, broadcasterId: tokens.broadcaster_id }),
    );
    store.set(liste);
    return liste;
  } catch (erreur) {
    console.warn(`[Communaute] ${nom} échoué :`, erreur);
    return null;
  }
}

export const chargerModerateurs = () => chargerListe('twitch_get_moderateurs', moderateurs, 'chargerModerateurs');
export const chargerVips = () => chargerListe('twitch_get_vips', vips, 'chargerVips');
export const chargerBannis = () => chargerListe('twitch_get_bannis', bannis, 'chargerBannis');

export async function chargerSubs(): Promise<{ total: number; points: number; data: Subscription[] } | null> {
  if (!scopeSubsAccorde()) {
    console.warn('[Communaute] Scope channel:read:subscriptions manquant — skip');
    return null;
  }
  try {
    const tokens = await jetonsChaine();
    if (!tokens) return null;
    const lu = await paginerHelix({
      appelPage: (accessToken: string, after: string | null) =>
        invoke('twitch_get_subscriptions', { accessToken, broadcasterId: tokens.broadcaster_id, first: 100, after }),
      clesExtras: ['points'],
    });
    const points = Number(lu.points) || 0;
    subscriptions.set(lu.data);
    totalSubscriptions.set(lu.total);
    pointsSubscriptions.set(points);
    console.info(`[Communaute] ${lu.data.length} sub(s) chargé(s) (total Twitch: ${lu.total}, points: ${points})`);
    return { total: lu.total, points, data: lu.data };
  } catch (erreur) {
    console.warn('[Communaute] chargerSubs échoué :', erreur);
    return null;
  }
}

/** The ids whose picture is not known yet: followers, then moderators, VIPs and bans, each once. */
export function idsSansAvatar(): string[] {
  const connus = get(avatarsCommunaute);
  const vus = new Set<string>();
  for (const liste of [get(followers), get(moderateurs), get(vips), get(bannis)]) {
    for (const { user_id } of liste) if (user_id && !vus.has(user_id) && !Object.hasOwn(connus, user_id)) vus.add(user_id);
  }
  return [...vus];
}

export async function chargerAvatars(): Promise<AvatarUtilisateur[] | null> {
  try {
    const tokens = await chargerTokens();
    if (!tokens?.access_token) return null;
    const userIds = idsSansAvatar();
    if (userIds.length === 0) return null;
    const resultat = await appelHelixAvecRefresh((accessToken) => invoke('twitch_get_avatars', { accessToken, userIds }));
    if (resultat.length > 0) {
      const copie = { ...get(avatarsCommunaute) };
      for (const a of resultat) if (a.avatar_url) copie[a.user_id] = a.avatar_url;
      avatarsCommunaute.set(copie);
    }
    return resultat;
  } catch (erreur) {
    if (erreur === 'rate_limite') console.warn('[Communaute] Rate limit Twitch — avatars reportés');
    else console.warn('[Communaute] chargerAvatars échoué :', erreur);
    return null;
  }
}

// ---------------------------------------------------------------------------------------------------
// Follower comparison between two starts.

function indexer(liste: readonly Follower[]): Map<string, Follower> {
  const index = new Map<string, Follower>();
  for (const f of liste) index.set(f.user_id, f);
  return index;
}

export function comparerFollowers(
  precedents: readonly Follower[] | null | undefined,
  actuels: readonly Follower[] | null | undefined,
): { unfollows: Follower[]; nouveaux: Follower[] } {
  const avant = indexer(precedents ?? []);
  const apres = indexer(actuels ?? []);
  return {
    unfollows: [...avant.values()].filter((f) => !apres.has(f.user_id)),
    nouveaux: [...apres.values()].filter((f) => !avant.has(f.user_id)),
  };
}

/**
 * The lost follows a read can vouch for. A read that stopped before the end (the page cap) only covers the
 * follows made since its oldest entry: an older follower missing from it may simply not have been read.
 */
export function unfollowsDansFenetre(unfollows: readonly Follower[], lu: { total: number; data: readonly Follower[] }): Follower[] {
  if (lu.data.length >= lu.total || lu.data.length === 0) return [...unfollows];
  const plusAncien = lu.data.reduce((min, f) => (f.followed_at < min ? f.followed_at : min), lu.data[0].followed_at);
  return unfollows.filter((f) => typeof f.followed_at === 'string' && f.followed_at >= plusAncien);
}

export async function comparerSnapshotFollowers(): Promise<void> {
  if (!get(configCommunaute).detecterUnfollows) return;
  if (!scopesModerationAccordes()) {
    console.warn('[Communaute] Scopes followers manquants — détection unfollows skip');
    return;
  }
  let precedents: Follower[] = [];
  try {
    const fichier = await ouvrirParametres();
    const stocke = await fichier.get(CLE_SNAPSHOT_FOLLOWERS);
    if (Array.isArray(stocke)) precedents = stocke as Follower[];
  } catch (erreur) {
    console.warn('[Communaute] Chargement snapshot précédent échoué :', erreur);
  }
  const lu = await chargerFollowers();
  if (!lu) return;
  const comparaison = comparerFollowers(precedents, lu.data);
  const unfollows = unfollowsDansFenetre(comparaison.unfollows, lu);
  unfollowsDetectes.set(unfollows);
  if (unfollows.length > 0) notifierAttention(`${unfollows.length} unfollow(s) détecté(s) depuis la dernière session.`, 5000);
  if (comparaison.nouveaux.length > 0) {
    console.info(`[Communaute] ${comparaison.nouveaux.length} nouveau(x) follower(s) depuis la dernière session`);
    try {
      const premier = comparaison.nouveaux[0];
      declencherClip('follower', premier.user_name || premier.user_login);
    } catch (erreur) {
      console.warn('[Communaute] Déclenchement clip bienvenue échoué :', erreur);
    }
  }
  if (unfollows.length > 0) {
    const dateDetection = new Date().toISOString();
    const historique = [...get(historiqueUnfollows), ...unfollows.map((f) => ({ ...f, dateDetection }))].slice(-MAX_HISTORIQUE);
    historiqueUnfollows.set(historique);
    await ecrire(CLE_HISTORIQUE_UNFOLLOWS, historique, '[Communaute] Persistance historique unfollows échouée :');
  }
  await ecrire(CLE_SNAPSHOT_FOLLOWERS, lu.data, '[Communaute] Persistance snapshot followers échouée :');
}

const ecrire = (cle: string, valeur: unknown, echec: string): Promise<void> =>
  enregistrerParametre(cle, valeur).catch((erreur) => console.warn(echec, erreur));

// ---------------------------------------------------------------------------------------------------
// Welcome clips for the audience.

/**
 * Gives every follower (and the streamer) who has no welcome clip yet the latest clip of their channel.
 * Once per page life, whatever the outcome: the loaded followers are the list served.
 */
export async function attribuerClipsFollowers(): Promise<void> {
  if (attributionLancee) return;
  attributionLancee = true;
  try {
    if (Object.keys(listerConfigsPlateforme('twitch')).length === 0) await chargerConfigClip();
    const configs = listerConfigsPlateforme('twitch');
    const viewers = viewersPourAttribution(get(followers), await chargerTokens());
    if (viewers.length === 0) {
      console.info('[Communaute] Auto-attribution clips : aucun viewer à traiter');
      return;
    }
    const restants = viewers.filter((v) => !Object.hasOwn(configs, v.user_id));
    if (restants.length === 0) {
      console.info('[Communaute] Auto-attribution clips : tous les viewers ont déjà un clip');
      return;
    }
    console.info(`[Communaute] Auto-attribution clips : ${restants.length}/${viewers.length} viewer(s) à traiter`);
    const bilan = await attribuerClipsAutomatiques('twitch', restants);
    console.info(
      `[Communaute] Auto-attribution clips terminée : ${bilan.succes} clip(s), ${bilan.sansClip} sans clip, ${bilan.echecs} échec(s)`,
    );
  } catch (erreur) {
    console.warn('[Communaute] Auto-attribution clips échouée :', erreur);
  }
}

// ---------------------------------------------------------------------------------------------------
// Settings, polling and the life of the store.

const sauvegardeConfig = creerDebounce<void>(
  () => ecrire(CLE_CONFIG_COMMUNAUTE, get(configCommunaute), '[Communaute] Persistance config échouée :'),
  DELAI_SAUVEGARDE_CONFIG_MS,
);

export function sauverConfigCommunaute(): void {
  sauvegardeConfig.planifier();
}

export function majConfigCommunaute(patch: Partial<ConfigCommunaute>): void {
  configCommunaute.update((c) => ({ ...c, ...patch }));
  sauverConfigCommunaute();
}

export function demarrerPollingCommunaute(): void {
  arreterTimerPolling();
  const periode = get(configCommunaute).intervallePolling || POLLING_DEFAUT_MS;
  minuteriePolling = setInterval(() => void chargerStreamInfo(), periode);
  console.info(`[Communaute] Polling viewers démarré (${periode}ms)`);
}

function arreterTimerPolling(): void {
  if (minuteriePolling !== null) clearInterval(minuteriePolling);
  minuteriePolling = null;
}

export function arreterPollingCommunaute(): void {
  arreterTimerPolling();
  desabonnerConnexion?.();
  desabonnerConnexion = null;
}

/** Everything read for one sign-in, the loaders side by side; the pictures once the lists are in. */
function chargerTout(compte: string): void {
  const lus = chargerFollowers();
  lecture = { compte, reussie: lus.then((r) => r !== null) };
  void lus.then(() => attribuerClipsFollowers());
  const listes = Promise.allSettled([lus, chargerModerateurs(), chargerVips(), chargerBannis()]);
  void chargerStreamInfo();
  void chargerSubs();
  void comparerSnapshotFollowers();
  void listes.then(() => chargerAvatars());
  demarrerPollingCommunaute();
}

/** What a sign-out leaves: nothing of the account that was signed in. */
function viderCommunaute(): void {
  streamInfo.set(null);
  followers.set([]);
  totalFollowers.set(0);
  moderateurs.set([]);
  vips.set([]);
  bannis.set([]);
  avatarsCommunaute.set({});
  subscriptions.set([]);
  totalSubscriptions.set(0);
  pointsSubscriptions.set(0);
  unfollowsDetectes.set([]);
}

async function relireApresConnexion(): Promise<void> {
  const tokens = await chargerTokens().catch(() => null);
  if (!tokens?.access_token) return;
  const deja = lecture;
  if (deja && deja.compte === tokens.broadcaster_id && (await deja.reussie)) return;
  if (lecture !== deja) return; // another sign-in started its reading meanwhile
  console.info('[Communaute] Twitch connecté — chargement des données communauté');
  avatarsCommunaute.set({});
  chargerTout(tokens.broadcaster_id);
}

export async function chargerConfigCommunaute(): Promise<void> {
  console.info('[Communaute] chargerConfigCommunaute — début');
  try {
    const fichier = await ouvrirParametres();
    const config = await fichier.get(CLE_CONFIG_COMMUNAUTE);
    if (estObjet(config)) configCommunaute.set({ ...configDefaut(), ...(config as Partial<ConfigCommunaute>) });
    const historique = await fichier.get(CLE_HISTORIQUE_UNFOLLOWS);
    if (Array.isArray(historique)) historiqueUnfollows.set(historique as UnfollowHistorique[]);
  } catch (erreur) {
    console.warn('[Communaute] Chargement config échoué :', erreur);
  }
  lecture = null;
  // The dashboard starts the sign-in check in the same pass as this store, so it is under way by now: the
  // tokens are read once it has settled, and a sign-in Twitch refuses is ended by the check, never by the
  // reads below.
  await verificationConnexionTerminee();
  const tokens = await chargerTokens().catch(() => null);
  if (tokens?.access_token) {
    chargerTout(tokens.broadcaster_id);
    console.info('[Communaute] chargerConfigCommunaute — terminé');
  } else {
    console.info('[Communaute] Twitch non connecté — init reportée');
  }
  // Every sign-in reads the lists again (it may be another account) and every sign-out empties them.
  if (desabonnerConnexion) return;
  let precedent: boolean | null = null;
  desabonnerConnexion = twitchConnecte.subscribe((connecte) => {
    const avant = precedent;
    precedent = connecte;
    if (connecte) {
      void relireApresConnexion();
    } else if (avant === true) {
      lecture = null;
      arreterTimerPolling();
      viderCommunaute();
    }
  });
}

// ---------------------------------------------------------------------------------------------------
// Moderation.

type CommandeModeration =
  | 'twitch_ajouter_moderateur'
  | 'twitch_retirer_moderateur'
  | 'twitch_ajouter_vip'
  | 'twitch_retirer_vip'
  | 'twitch_bannir_utilisateur'
  | 'twitch_debannir_utilisateur';

async function moderer<C extends CommandeModeration>(
  commande: C,
  userId: string,
  arguments_: Omit<ArgumentsDe<C>, 'accessToken' | 'broadcasterId' | 'userId'>,
  succes: () => void,
  recharger: () => Promise<unknown>,
  prefixeErreur: string,
  avertirSansConnexion = false,
): Promise<boolean> {
  const tokens = await chargerTokens().catch(() => null);
  if (!tokens?.access_token || !tokens.broadcaster_id) {
    if (avertirSansConnexion) notifierErreur('Non connecté à Twitch');
    return false;
  }
  try {
    // The signed-in channel and the user acted on complete the action's own arguments.
    const chaine = { accessToken: tokens.access_token, broadcasterId: tokens.broadcaster_id, userId };
    await invoquerAvec(commande, chaine, arguments_);
  } catch (erreur) {
    notifierErreur(`${prefixeErreur} : ${erreur}`);
    return false;
  }
  succes();
  await recharger();
  return true;
}

export const ajouterModerateur = (userId: string, nom: string) =>
  moderer('twitch_ajouter_moderateur', userId, {}, () => notifierSucces(`${nom} est maintenant modérateur`), chargerModerateurs, 'Ajout modérateur', true);
export const retirerModerateur = (userId: string, nom: string) =>
  moderer('twitch_retirer_moderateur', userId, {}, () => notifierInfo(`${nom} n'est plus modérateur`), chargerModerateurs, 'Retrait modérateur');
export const ajouterVip = (userId: string, nom: string) =>
  moderer('twitch_ajouter_vip', userId, {}, () => notifierSucces(`${nom} est maintenant VIP`), chargerVips, 'Ajout VIP');
export const retirerVip = (userId: string, nom: string) =>
  moderer('twitch_retirer_vip', userId, {}, () => notifierInfo(`${nom} n'est plus VIP`), chargerVips, 'Retrait VIP');

/** A time-out length Twitch accepts: whole seconds from 1 to 14 days. */
export const dureeTimeoutValide = (duree: number) => Number.isInteger(duree) && duree >= 1 && duree <= DUREE_TIMEOUT_MAX;

/** A duration of 0 bans for good; any other must be a valid time-out (never a ban by mistake). */
export async function bannirUtilisateur(userId: string, nom: string, raison = '', duree = 0): Promise<boolean> {
  if (duree !== 0 && !dureeTimeoutValide(duree)) {
    notifierErreur(`Bannissement : durée invalide (${duree})`);
    return false;
  }
  const tokens = await chargerTokens().catch(() => null);
  return moderer(
    'twitch_bannir_utilisateur',
    userId,
    { moderatorId: tokens?.broadcaster_id ?? '', reason: raison || 'Banni via Tessaron', duration: duree !== 0 ? duree : null },
    () => notifierSucces(`${duree > 0 ? `Timeout ${duree}s` : 'Ban permanent'} : ${nom}`),
    chargerBannis,
    'Bannissement',
  );
}

export async function debannirUtilisateur(userId: string, nom: string): Promise<boolean> {
  const tokens = await chargerTokens().catch(() => null);
  return moderer(
    'twitch_debannir_utilisateur',
    userId,
    { moderatorId: tokens?.broadcaster_id ?? '' },
    () => notifierSucces(`${nom} a été débanni`),
    chargerBannis,
    'Débannissement',
  );
}

// ---------------------------------------------------------------------------------------------------
// Display helpers (French whatever the interface language).

const vide = (v: unknown) => v === null || v === undefined || v === '';

export function formaterNombre(valeur: unknown): string {
  if (vide(valeur)) return '—';
  const n = Number(valeur);
  return Number.isFinite(n) ? n.toLocaleString('fr-FR') : '0';
}

export function dureeDepuis(iso: unknown, maintenant = Date.now()): string {
  if (vide(iso)) return '—';
  const debut = new Date(String(iso)).getTime();
  if (!Number.isFinite(debut)) return '—';
  const secondes = Math.floor((maintenant - debut) / 1000);
  if (secondes < 0) return '—';
  const h = Math.floor(secondes / 3600);
  const m = Math.floor((secondes % 3600) / 60);
  if (h >= 1) return `${h}h ${m}min`;
  if (m >= 1) return `${m}min`;
  return `${secondes}s`;
}

export function ancienneteRelative(iso: unknown, maintenant = Date.now()): string {
  if (vide(iso)) return '—';
  const debut = new Date(String(iso)).getTime();
  if (!Number.isFinite(debut)) return '—';
  const jours = Math.floor((maintenant - debut) / 86400000);
  if (jours <= 0) return "aujourd'hui";
  if (jours === 1) return 'hier';
  if (jours < 30) return `il y a ${jours} jours`;
  const mois = Math.floor(jours / 30);
  if (mois < 12) return `il y a ${mois} mois`;
  const ans = Math.floor(jours / 365);
  const reste = Math.floor((jours % 365) / 30);
  return `il y a ${ans} an${ans > 1 ? 's' : ''}${reste !== 0 ? ` et ${reste} mois` : ''}`;
}

export function formaterDateDetection(iso: unknown): string {
  if (vide(iso)) return '—';
  const date = new Date(String(iso));
  if (!Number.isFinite(date.getTime())) return String(iso);
  return date.toLocaleString('fr-FR', { day: 'numeric', month: 'short', year: 'numeric', hour: '2-digit', minute: '2-digit' });
}
