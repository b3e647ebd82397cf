// The streamer presentation: a list of streamers to present on stream (their Twitch profile and clips),
// the one being presented and the clip playing, the chat presence of every viewer (messages and visits),
// and the snapshot the broadcast page draws.
import { derived, get, writable } from 'svelte/store';
import { appelHelixAvecRefresh, chargerTokens, parametresGql } from '../twitch';
import { estDefini } from '../../base/role';
import { invoke, listen, type ClipTwitch, type InfosUtilisateur, type PresenceChat } from '../../base/hote';
import { followers, idsSubs, tiersSubs } from '../communaute';
import { creerDebounce } from '../../base/utilitaires/debounce';
import { notifierErreur, notifierInfo, notifierSucces } from '../../base/notifications';
import { ouvrirParametres } from '../../base/parametres-ui';
import { presentationDiffusionStore } from '../diffusion';

export type { ClipTwitch, InfosUtilisateur };

export interface Lien {
  label: string;
  url: string;
}

export interface StreamerPresente {
  id: string;
  login: string;
  userId: string | null;
  favori: boolean;
  misEnAvant: boolean;
  notes: string;
  liens: Lien[];
  userInfo: InfosUtilisateur | null;
  clips: ClipTwitch[];
  derniereMajInfo: number | null;
  _source?: string;
  _presence?: number;
  _estSub?: boolean;
}

export interface ClipEnLecture {
  id: string;
  title: string;
  thumbnail_url: string;
  duration: number;
  url: string;
}

export interface ConfigPresentation {
  streamerActifId: string | null;
  position: null;
  clipEnLecture: ClipEnLecture | null;
}

export interface PresenceViewer {
  login: string;
  display_name: string;
  messagesTotal: number;
  sessionsCount: number;
  premiereVisite: number;
  derniereVisite: number;
  derniereSessionDebut: number;
}

export const CLE_STREAMERS = 'presentation-streamers';
export const CLE_CONFIG_PRESENTATION = 'presentation-config';
export const CLE_PRESENCE = 'presence-viewers';
export const DELAI_SAUVEGARDE_PRESENTATION_MS = 400;
export const INTERVALLE_PRESENCE_MS = 5000;
export const NOUVELLE_VISITE_MS = 1800000;
/** The presence map keeps viewers seen in the last 90 days, at most 5 000 of them (the most recent). */
export const AGE_MAX_PRESENCE_MS = 90 * 86400000;
export const MAX_PRESENCE = 5000;

const configDefaut = (): ConfigPresentation => ({ streamerActifId: null, position: null, clipEnLecture: null });

export const streamersPresentation = writable<StreamerPresente[]>([]);
export const configPresentation = writable<ConfigPresentation>(configDefaut());
export const presenceViewersStore = writable<Record<string, PresenceViewer>>({});
export const streamerActif = derived([streamersPresentation, configPresentation], ([l, c]) => l.find((s) => s.id === c.streamerActifId) ?? null);
/** What the overlay pages show of the viewers' presence: the presented streamer's own figures, as one text
 * that changes only with them. A chat message from anyone else leaves it as it was, so a busy chat does not
 * resend the overlays value ten times a second. */
export const presenceStreamerActif = derived([presenceViewersStore, streamerActif], ([carte, streamer]) => {
  const p = streamer?.userId ? carte[streamer.userId] : undefined;
  return p ? `${p.messagesTotal}:${p.sessionsCount}:${p.premiereVisite}:${p.derniereVisite}` : '';
});
export const streamersFavoris = derived(streamersPresentation, (l) => l.filter((s) => s.favori));
export const streamersMisEnAvant = derived(streamersPresentation, (l) => l.filter((s) => s.misEnAvant));

const aleatoire = () => Math.random().toString(36).slice(2, 8);
const nouvelleEntree = (login: string, champs: Partial<StreamerPresente> = {}): StreamerPresente => ({
  id: `pres-${Date.now()}-${aleatoire()}`,
  login,
  userId: null,
  favori: false,
  misEnAvant: false,
  notes: '',
  liens: [],
  userInfo: null,
  clips: [],
  derniereMajInfo: null,
  ...champs,
});

/** Only web addresses are kept as links: anything else (file:, javascript:, a custom scheme) is refused. */
export function lienValide(url: string): boolean {
  try {
    const protocole = new URL(url.trim()).protocol;
    return protocole === 'http:' || protocole === 'https:';
  } catch {
    return false;
  }
}

/** Opens a link in the streamer's own browser, never in a window of the program. */
export async function ouvrirLien(url: string): Promise<void> {
  if (!lienValide(url)) return;
  try {
    await invoke('ouvrir_url', { url: url.trim() });
  } catch (erreur) {
    console.warn('[Presentation] Ouverture lien échouée :', erreur);
  }
}

// ---------------------------------------------------------------------------------------------------
// Saving.

const sauvegarde = creerDebounce<void>(async () => {
  try {
    const fichier = await ouvrirParametres();
    await fichier.set(CLE_STREAMERS, get(streamersPresentation));
    await fichier.set(CLE_CONFIG_PRESENTATION, get(configPresentation));
    await fichier.save();
  } catch {
    // A failed save is retried with the next change.
  }
}, DELAI_SAUVEGARDE_PRESENTATION_MS);
const planifierSauvegarde = () => sauvegarde.planifier();

function changerListe(f: (l: StreamerPresente[]) => StreamerPresente[]): void {
  streamersPresentation.update(f);
  planifierSauvegarde();
}

const avecEntree = (id: string, f: (s: StreamerPresente) => StreamerPresente) => changerListe((l) => l.map((s) => (s.id === id ? f(s) : s)));

// ---------------------------------------------------------------------------------------------------
// The list.

export const normaliserLogin = (texte: string) => texte.trim().toLowerCase().replace(/^@/, '');

export async function ajouterStreamer(texte: string): Promise<void> {
  const login = normaliserLogin(texte);
  if (!login) {
    notifierErreur('Veuillez saisir un login Twitch valide.');
    return;
  }
  if (get(streamersPresentation).some((s) => s.login === login)) {
    notifierErreur(`${login} est déjà dans votre liste.`);
    return;
  }
  const entree = nouvelleEntree(login);
  changerListe((l) => [...l, entree]);
  notifierInfo(`Ajout de ${login} — récupération des infos…`);
  await rafraichirInfosStreamer(entree.id);
}

/** A follower of the channel appended as is, its profile fetched in the background. */
export function ajouterFollower(follower: { user_id: string; user_login: string }): void {
  const login = follower.user_login.toLowerCase();
  if (get(streamersPresentation).some((s) => s.login === login)) return;
  const entree = nouvelleEntree(login, { userId: follower.user_id });
  // Saved at once: the profile's fetch may fail (Twitch out of reach), and the streamer's pick must stay.
  changerListe((l) => [...l, entree]);
  void rafraichirInfosStreamer(entree.id);
}

export function supprimerStreamer(id: string): void {
  if (get(configPresentation).streamerActifId === id) configPresentation.update((c) => ({ ...c, streamerActifId: null, clipEnLecture: null }));
  changerListe((l) => l.filter((s) => s.id !== id));
}

export function viderListeStreamers(): void {
  configPresentation.update((c) => ({ ...c, streamerActifId: null, clipEnLecture: null }));
  changerListe(() => []);
}

export const basculerFavori = (id: string) => avecEntree(id, (s) => ({ ...s, favori: !s.favori }));
export const basculerMisEnAvant = (id: string) => avecEntree(id, (s) => ({ ...s, misEnAvant: !s.misEnAvant }));
export const mettreAJourNotes = (id: string, notes: string) => avecEntree(id, (s) => ({ ...s, notes }));
export const mettreAJourLiens = (id: string, liens: Lien[]) => avecEntree(id, (s) => ({ ...s, liens: liens.filter((l) => lienValide(l.url)) }));

export async function rafraichirInfosStreamer(id: string): Promise<void> {
  const entree = get(streamersPresentation).find((s) => s.id === id);
  if (!entree) return;
  const tokens = await chargerTokens().catch(() => null);
  if (!tokens?.access_token) {
    notifierErreur("Connectez-vous à Twitch d'abord (section Connexions).");
    return;
  }
  let user: InfosUtilisateur | null;
  try {
    user = await appelHelixAvecRefresh((accessToken) => invoke('twitch_get_user_info', { accessToken, login: entree.login }));
  } catch (erreur) {
    if (erreur === 'utilisateur_introuvable') notifierErreur(`Streamer "${entree.login}" introuvable sur Twitch.`);
    else if (erreur === 'rate_limite') notifierErreur('Twitch limite les requêtes. Réessayez dans quelques secondes.');
    else notifierErreur(`Erreur récupération infos : ${erreur}`);
    return;
  }
  if (!user?.id) {
    notifierErreur(`Streamer "${entree.login}" introuvable sur Twitch.`);
    return;
  }
  const infos = user;
  let clips: ClipTwitch[] = [];
  try {
    clips = (await appelHelixAvecRefresh((accessToken) => invoke('twitch_get_clips', { accessToken, broadcasterId: infos.id, first: 10 }))) ?? [];
  } catch (erreur) {
    console.warn(`[Presentation] Clips échoué pour ${entree.login} :`, erreur);
  }
  avecEntree(id, (s) => ({ ...s, userId: infos.id, userInfo: infos, clips, derniereMajInfo: Date.now() }));
  notifierSucces(`Infos de ${infos.display_name || entree.login} récupérées (${clips.length} clip(s)).`);
}

export function importerDepuisFollowers(nombre = 10): void {
  const liste = get(followers);
  if (liste.length === 0) {
    notifierErreur("Aucun follower chargé. Ouvrez la carte Communauté d'abord.");
    return;
  }
  const presence = get(presenceViewersStore);
  const subs = get(idsSubs);
  const choisis = liste
    .map((f) => ({ f, score: presence[f.user_id]?.messagesTotal ?? 0, estSub: subs.has(f.user_id) }))
    .sort((a, b) => b.score - a.score || a.f.followed_at.localeCompare(b.f.followed_at))
    .slice(0, nombre);
  const deja = new Set(get(streamersPresentation).map((s) => s.login));
  const ajouts = choisis
    .filter(({ f }) => !deja.has(f.user_login))
    .map(({ f, score, estSub }) =>
      nouvelleEntree(f.user_login, { userId: f.user_id, misEnAvant: estSub, _source: 'follower', _presence: score, _estSub: estSub }),
    );
  changerListe((l) => [...l, ...ajouts]);
  if (ajouts.length > 0) notifierSucces(`${ajouts.length} streamer(s) importé(s) depuis vos followers.`);
  else notifierInfo('Tous les followers suggérés sont déjà dans votre liste.');
}

// ---------------------------------------------------------------------------------------------------
// Presenting.

export function lancerPresentation(id: string): void {
  const entree = get(streamersPresentation).find((s) => s.id === id);
  if (!entree) return;
  configPresentation.update((c) => ({ ...c, streamerActifId: id, clipEnLecture: null }));
  notifierSucces(`Présentation de ${entree.userInfo?.display_name || entree.login} lancée en diffusion.`);
}

export function arreterPresentation(): void {
  configPresentation.update((c) => ({ ...c, streamerActifId: null, clipEnLecture: null }));
  notifierInfo('Présentation arrêtée.');
}

export function lancerClip(clip: ClipTwitch): void {
  const { id, title, thumbnail_url, duration, url } = clip;
  configPresentation.update((c) => ({ ...c, clipEnLecture: { id, title, thumbnail_url, duration, url } }));
}

export const arreterClip = () => configPresentation.update((c) => ({ ...c, clipEnLecture: null }));

function indexCourant(): number {
  const id = get(configPresentation).streamerActifId;
  return get(streamersPresentation).findIndex((s) => s.id === id);
}

export function streamerSuivant(): void {
  const liste = get(streamersPresentation);
  if (liste.length === 0) return;
  lancerPresentation(liste[(indexCourant() + 1) % liste.length].id);
}

/** With nobody presented, the last entry (the one before the first). */
export function streamerPrecedent(): void {
  const liste = get(streamersPresentation);
  if (liste.length === 0) return;
  const i = indexCourant();
  lancerPresentation(liste[i < 0 ? liste.length - 1 : (i - 1 + liste.length) % liste.length].id);
}

// ---------------------------------------------------------------------------------------------------
// Loading.

let minuterieAutoRefresh: ReturnType<typeof setTimeout> | null = null;

const sansMarquesImport = ({ _source, _presence, _estSub, ...reste }: StreamerPresente): StreamerPresente => {
  void _source;
  void _presence;
  void _estSub;
  return reste;
};

export async function chargerConfigPresentation(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    const liste = await fichier.get(CLE_STREAMERS);
    if (Array.isArray(liste)) {
      streamersPresentation.set((liste as StreamerPresente[]).map(sansMarquesImport));
      console.info(`[Presentation] ${liste.length} streamer(s) chargé(s)`);
      if (minuterieAutoRefresh !== null) clearTimeout(minuterieAutoRefresh);
      minuterieAutoRefresh = setTimeout(() => void rafraichirSansInfos(), 3000);
    }
    const config = await fichier.get(CLE_CONFIG_PRESENTATION);
    if (config && typeof config === 'object') {
      // A presentation never starts again on stream by itself: the streamer launches it.
      configPresentation.set({ ...get(configPresentation), ...(config as Partial<ConfigPresentation>), streamerActifId: null, clipEnLecture: null });
    }
  } catch (erreur) {
    console.warn('[Presentation] Chargement config échoué :', erreur);
  }
}

async function rafraichirSansInfos(): Promise<void> {
  minuterieAutoRefresh = null;
  const tokens = await chargerTokens().catch(() => null);
  if (!tokens?.access_token) return;
  const sansInfos = get(streamersPresentation).filter((s) => !s.userInfo);
  if (sansInfos.length === 0) return;
  console.info(`[Presentation] Auto-refresh de ${sansInfos.length} streamer(s) sans infos`);
  for (const s of sansInfos) {
    await rafraichirInfosStreamer(s.id);
    await new Promise((r) => setTimeout(r, 300));
  }
}

// ---------------------------------------------------------------------------------------------------
// Chat presence.

let retirerEcoute: (() => void) | null = null;
let minuteriePresence: ReturnType<typeof setTimeout> | null = null;
let derniereSauvegardePresence = Number.NEGATIVE_INFINITY;

/** Viewers not seen for 90 days leave the map, and beyond 5 000 the least recently seen go. */
export function presenceLimitee(carte: Record<string, PresenceViewer>, maintenant: number): Record<string, PresenceViewer> {
  const gardes = Object.entries(carte).filter(([, p]) => maintenant - p.derniereVisite <= AGE_MAX_PRESENCE_MS);
  if (gardes.length > MAX_PRESENCE) gardes.sort(([, a], [, b]) => b.derniereVisite - a.derniereVisite).splice(MAX_PRESENCE);
  return gardes.length === Object.keys(carte).length ? carte : Object.fromEntries(gardes);
}

async function ecrirePresence(): Promise<void> {
  derniereSauvegardePresence = Date.now();
  try {
    const fichier = await ouvrirParametres();
    await fichier.set(CLE_PRESENCE, get(presenceViewersStore));
    await fichier.save();
  } catch {
    // Written again with the next message.
  }
}

function demanderSauvegardePresence(): void {
  if (minuteriePresence !== null) clearTimeout(minuteriePresence);
  minuteriePresence = null;
  const ecoule = Date.now() - derniereSauvegardePresence;
  if (ecoule >= INTERVALLE_PRESENCE_MS || ecoule < 0) void ecrirePresence();
  else
    minuteriePresence = setTimeout(() => {
      minuteriePresence = null;
      void ecrirePresence();
    }, INTERVALLE_PRESENCE_MS - ecoule);
}

/** The payload of the core's "chat:presence". */
export type EvenementPresence = PresenceChat;

// A busy channel sends hundreds of messages a second to a map of up to 5 000 viewers: a message changes its
// viewer's entry in place and the store then tells its subscribers, instead of copying the map. The limits
// are kept with the viewers' ids in the order they were last seen (a Map keeps insertion order; an object
// does not for ids made of digits), so the one to drop is always the first. That order is rebuilt whenever
// the store holds a map it did not make (loaded, or set by hand).
let carteOrdonnee: Record<string, PresenceViewer> | null = null;
const ordreVus = new Map<string, number>();

function ordonner(carte: Record<string, PresenceViewer>): void {
  ordreVus.clear();
  for (const [id, p] of Object.entries(carte).sort(([, a], [, b]) => a.derniereVisite - b.derniereVisite)) ordreVus.set(id, p.derniereVisite);
  carteOrdonnee = carte;
}

function retirerAnciens(carte: Record<string, PresenceViewer>, maintenant: number): void {
  for (const [id, vu] of ordreVus) {
    if (ordreVus.size <= MAX_PRESENCE && maintenant - vu <= AGE_MAX_PRESENCE_MS) break;
    ordreVus.delete(id);
    delete carte[id];
  }
}

export function enregistrerPresence(e: EvenementPresence): void {
  if (!e?.user_id) return;
  const id = e.user_id;
  presenceViewersStore.update((carte) => {
    if (carte !== carteOrdonnee) ordonner(carte);
    const p = carte[id];
    const nouvelle = !!p && e.timestamp - p.derniereVisite > NOUVELLE_VISITE_MS;
    carte[id] = !p
      ? {
          login: e.login ?? '',
          display_name: e.display_name || e.login || '',
          messagesTotal: 1,
          sessionsCount: 1,
          premiereVisite: e.timestamp,
          derniereVisite: e.timestamp,
          derniereSessionDebut: e.timestamp,
        }
      : {
          ...p,
          login: e.login || p.login,
          display_name: e.display_name || p.display_name,
          messagesTotal: p.messagesTotal + 1,
          sessionsCount: p.sessionsCount + (nouvelle ? 1 : 0),
          derniereVisite: e.timestamp,
          derniereSessionDebut: nouvelle ? e.timestamp : p.derniereSessionDebut,
        };
    ordreVus.delete(id);
    ordreVus.set(id, e.timestamp);
    retirerAnciens(carte, e.timestamp);
    return carte;
  });
  demanderSauvegardePresence();
}

export async function chargerPresence(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    const carte = await fichier.get(CLE_PRESENCE);
    if (carte && typeof carte === 'object' && !Array.isArray(carte)) {
      presenceViewersStore.set(presenceLimitee(carte as Record<string, PresenceViewer>, Date.now()));
      console.info(`[Presence] ${Object.keys(get(presenceViewersStore)).length} viewer(s) chargé(s) depuis le store`);
    }
  } catch (erreur) {
    console.warn('[Presence] Chargement présence échoué :', erreur);
  }
}

export async function demarrerSuiviPresence(): Promise<void> {
  retirerEcoute?.();
  retirerEcoute = null;
  if (minuteriePresence !== null) clearTimeout(minuteriePresence);
  minuteriePresence = null;
  await ecrirePresence();
  try {
    retirerEcoute = listen('chat:presence', ({ payload }) => enregistrerPresence(payload));
    console.info('[Presence] Tracker démarré (écoute chat:presence)');
  } catch (erreur) {
    console.warn('[Presence] Démarrage tracker échoué :', erreur);
  }
}

export async function arreterSuiviPresence(): Promise<void> {
  retirerEcoute?.();
  retirerEcoute = null;
  if (minuteriePresence !== null) clearTimeout(minuteriePresence);
  minuteriePresence = null;
  await ecrirePresence();
}

// ---------------------------------------------------------------------------------------------------
// The snapshot for the broadcast page.

export function snapshotPresentation() {
  const config = get(configPresentation);
  const entree = get(streamersPresentation).find((s) => s.id === config.streamerActifId);
  if (!config.streamerActifId || !entree) return { actif: false, streamer: null, clipEnLecture: null };
  const presence = entree.userId ? get(presenceViewersStore)[entree.userId] : undefined;
  const estSub = entree.userId ? get(idsSubs).has(entree.userId) : false;
  const tierSub = estSub && entree.userId ? (get(tiersSubs)[entree.userId] ?? null) : null;
  const stats = presence
    ? {
        messagesTotal: presence.messagesTotal,
        sessionsCount: presence.sessionsCount,
        premiereVisite: presence.premiereVisite,
        derniereVisite: presence.derniereVisite,
        estSub,
        tierSub,
      }
    : { messagesTotal: 0, sessionsCount: 0, estSub, tierSub };
  const { id, login, userInfo, clips, liens, notes, favori, misEnAvant } = entree;
  const clipEnLecture = config.clipEnLecture ?? null;
  return {
    actif: true,
    clipEnLecture,
    streamer: { id, login, userInfo, clips, liens, notes, favori, misEnAvant, stats },
    // The broadcast page resolves the clip itself, with the streamer's settings that only this page reads.
    ...(clipEnLecture ? { resolutionClip: { adresse: parametresGql.adresse, clientId: parametresGql.clientId } } : {}),
  };
}

/** A snapshot received on the broadcast page; one that is not set leaves the store as it was. */
export function hydraterPresentationDiffusion(valeur: unknown): void {
  if (!estDefini(valeur)) return;
  presentationDiffusionStore.set(valeur);
}
