// The streamer's session with the community service: the token (kept in the encrypted vault, in a client
// of its own), the own profile, the friends with their presence, the friend requests, and the service's
// WebSocket that brings presence and co-stream signalling (re-published as window events). The socket's
// address carries the token: it is derived from the API base's own host and never written to the console.
import { derived, get, writable } from 'svelte/store';
import {
  invoke,
  invoquerAvec,
  type ArgumentsDe,
  type ArgumentsOptionnels,
  type DemandeAmi,
  type NomCommande,
  type ProfilUser,
  type ReponseAuth,
  type ReponseDe,
} from '../../base/hote';
import { notifierErreur, notifierInfo, notifierSucces } from '../../base/notifications';
import { ouvrirCoffre } from '../../base/coffre';
import { ouvrirParametres } from '../../base/parametres-ui';

export const API_BASE_DEFAUT = 'http://localhost/qiv/api.php';
export const PORT_WS_SERVICE = 8080;
export const DELAI_HEARTBEAT = 10_000;
export const DELAI_RECONNEXION = 5_000;
export const CODE_FIN_SESSION = 4001;
export const RECHERCHE_MIN = 2;
/** Retries of a token check the service did not answer: 5 s, doubled up to 60 s. */
export const VERIFICATION_PREMIER_DELAI = 5_000;
export const VERIFICATION_DELAI_MAX = 60_000;

const CLE_USER_ID = 'reseau-social-user-id';
const CLE_USERNAME = 'reseau-social-username';
const CLE_API_BASE = 'reseau-social-api-base';
const CLE_WS_BASE = 'reseau-social-ws-base';
const CLE_TOKEN_ANCIEN = 'reseau-social-token';
export const CLIENT_COFFRE_SOCIAL = 'reseau_social';
export const CLE_TOKEN_SOCIAL = 'token';

export type { DemandeAmi, ProfilUser };

export type EtatWebSocket = 'ferme' | 'connexion' | 'ouvert' | 'erreur';

export const tokenQiv = writable<string | null>(null);
const userIdQiv = writable<unknown>(null);
export const usernameQiv = writable<string | null>(null);
export const apiBaseQiv = writable<string>(API_BASE_DEFAUT);
const wsBaseQiv = writable<string | null>(adresseWebSocket(API_BASE_DEFAUT));
/** The settings file names the service's address: until it does, requests go to the default one. */
export const adresseServiceDefinie = writable(false);
/** The WebSocket base the settings file holds, as typed (empty when none). */
export const wsBaseReglages = writable('');
export const profilQiv = writable<ProfilUser | null>(null);
export const amis = writable<ProfilUser[]>([]);
export const demandesRecues = writable<DemandeAmi[]>([]);
export const demandesEnvoyees = writable<DemandeAmi[]>([]);
export const etatWebSocket = writable<EtatWebSocket>('ferme');
export const estConnecteQiv = derived(tokenQiv, (t) => t !== null);
export const nombreDemandesEnAttente = derived(demandesRecues, (d) => d.length);

let socket: WebSocket | null = null;
let heartbeat: ReturnType<typeof setInterval> | null = null;
let reconnexion: ReturnType<typeof setTimeout> | null = null;
let reverification: ReturnType<typeof setTimeout> | null = null;

const texte = (e: unknown) => (typeof e === 'string' ? e : e instanceof Error ? e.message : String(e));

// ---------------------------------------------------------------------------------------------------
// Addresses.

function estBoucleLocale(hote: string): boolean {
  const h = hote.replace(/^\[|\]$/g, '').toLowerCase();
  return h === 'localhost' || h === '::1' || /^127\.\d+\.\d+\.\d+$/.test(h);
}

/**
 * The service's WebSocket base for an API base: the same host, port 8080, "ws" only on the loopback and
 * "wss" anywhere else, so the token never goes in clear or to another host. A base that is not an
 * absolute http(s) address gives none.
 */
export function adresseWebSocket(apiBase: string, wsBase?: unknown): string | null {
  let api: URL;
  try {
    api = new URL(apiBase);
  } catch {
    return null;
  }
  if (api.protocol !== 'http:' && api.protocol !== 'https:') return null;
  const local = estBoucleLocale(api.hostname);
  // A configured base is taken only for the API's own host and with the scheme its host requires.
  if (typeof wsBase === 'string' && wsBase) {
    try {
      const ws = new URL(wsBase);
      if (ws.hostname === api.hostname && ws.protocol === (local ? 'ws:' : 'wss:')) return `${ws.protocol}//${ws.host}`;
    } catch {
      // falls back to the derived address
    }
  }
  return `${local ? 'ws' : 'wss'}://${api.host.replace(/:\d+$/, '')}:${PORT_WS_SERVICE}`;
}

/** An address the service's API may have: absolute, http or https. */
export function adresseApiValide(texte: string): boolean {
  try {
    const url = new URL(texte);
    return url.protocol === 'http:' || url.protocol === 'https:';
  } catch {
    return false;
  }
}

/** Whether a typed WebSocket base would be taken for this API base (its host, ws only on the loopback). */
export function wsBaseAcceptee(apiBase: string, wsBase: string): boolean {
  try {
    const ws = new URL(wsBase);
    return adresseWebSocket(apiBase, wsBase) === `${ws.protocol}//${ws.host}`;
  } catch {
    return false;
  }
}

/** The socket's address: the base, "/?token=" and the encoded token. */
export function adresseSocket(wsBase: string, token: string): string {
  return `${wsBase}/?token=${encodeURIComponent(token)}`;
}

// ---------------------------------------------------------------------------------------------------
// Commands.

/** The commands of the community service that act for the signed-in user: its address and token given. */
type CommandeSession = {
  [C in NomCommande]: ArgumentsDe<C> extends { apiBase: string; token: string } ? C : never;
}[NomCommande];
type ArgumentsSession<C extends CommandeSession> = Omit<ArgumentsDe<C>, 'apiBase' | 'token'>;

function appeler<C extends CommandeSession>(commande: C, ...args: ArgumentsOptionnels<ArgumentsSession<C>>): Promise<ReponseDe<C>> {
  const token = get(tokenQiv);
  if (!token) return Promise.reject('Non connecté');
  // The session's address and token complete what the caller gives: the command's own arguments.
  return invoquerAvec(commande, { apiBase: get(apiBaseQiv), token }, ...args);
}

const idDe = (r: ReponseAuth) => (r.userId ? r.userId : r.user_id ? r.user_id : null);

// ---------------------------------------------------------------------------------------------------
// Persisted session.

async function clientCoffre(pourEcrire = false) {
  const coffre = await ouvrirCoffre(pourEcrire);
  try {
    await coffre.chargerClient(CLIENT_COFFRE_SOCIAL);
  } catch {
    await coffre.creerClient(CLIENT_COFFRE_SOCIAL);
  }
  return coffre;
}

async function sauverSessionQiv(token: string, userId: unknown, username: string): Promise<void> {
  tokenQiv.set(token);
  userIdQiv.set(userId);
  usernameQiv.set(username);
  try {
    const coffre = await clientCoffre(true);
    await coffre.ecrireEnregistrement(CLIENT_COFFRE_SOCIAL, CLE_TOKEN_SOCIAL, new TextEncoder().encode(token));
    await coffre.enregistrer();
    const fichier = await ouvrirParametres();
    await fichier.set(CLE_USER_ID, userId);
    await fichier.set(CLE_USERNAME, username);
    await fichier.save();
  } catch (erreur) {
    console.warn('[ReseauSocial] Persistance session échouée :', texte(erreur));
  }
}

async function effacerSessionQiv(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    await fichier.delete(CLE_TOKEN_ANCIEN);
    await fichier.delete(CLE_USER_ID);
    await fichier.delete(CLE_USERNAME);
    await fichier.save();
    const coffre = await clientCoffre();
    await coffre.supprimerEnregistrement(CLIENT_COFFRE_SOCIAL, CLE_TOKEN_SOCIAL);
    await coffre.enregistrer();
  } catch (erreur) {
    console.warn('[ReseauSocial] Effacement session échoué :', texte(erreur));
  }
}

// ---------------------------------------------------------------------------------------------------
// The service's address, set by the streamer in the card.

/** Saves the service's addresses in the settings file and uses them from now on. Answers null, "invalide"
 * (the API address), "ws-invalide" (a WebSocket base that would not be taken), or the save's failure. */
export async function definirAdresseService(apiSaisie: string, wsSaisie: string): Promise<string | null> {
  const api = apiSaisie.trim();
  const ws = wsSaisie.trim();
  if (!adresseApiValide(api)) return 'invalide';
  if (ws && !wsBaseAcceptee(api, ws)) return 'ws-invalide';
  try {
    const fichier = await ouvrirParametres();
    await fichier.set(CLE_API_BASE, api);
    if (ws) await fichier.set(CLE_WS_BASE, ws);
    else await fichier.delete(CLE_WS_BASE);
    await fichier.save();
  } catch (erreur) {
    console.warn('[ReseauSocial] Sauvegarde adresse échouée :', texte(erreur));
    return texte(erreur);
  }
  apiBaseQiv.set(api);
  wsBaseReglages.set(ws);
  wsBaseQiv.set(adresseWebSocket(api, ws));
  adresseServiceDefinie.set(true);
  return null;
}

// ---------------------------------------------------------------------------------------------------
// Start-up and the token check.

export async function initialiserReseauSocial(): Promise<void> {
  let token: string | null = null;
  try {
    const fichier = await ouvrirParametres();
    const base = await fichier.get(CLE_API_BASE);
    if (typeof base === 'string' && base) apiBaseQiv.set(base);
    adresseServiceDefinie.set(typeof base === 'string' && base !== '');
    const ws = await fichier.get(CLE_WS_BASE);
    wsBaseReglages.set(typeof ws === 'string' ? ws : '');
    wsBaseQiv.set(adresseWebSocket(get(apiBaseQiv), ws));
    const userId = await fichier.get(CLE_USER_ID);
    const username = await fichier.get(CLE_USERNAME);
    const coffre = await clientCoffre();
    const octets = await coffre.lireEnregistrement(CLIENT_COFFRE_SOCIAL, CLE_TOKEN_SOCIAL);
    token = octets && octets.length ? new TextDecoder().decode(octets) : null;
    if (!token) {
      const ancien = await fichier.get(CLE_TOKEN_ANCIEN);
      if (typeof ancien === 'string' && ancien) {
        // A token an older version left in the settings file moves into the vault.
        await coffre.ecrireEnregistrement(CLIENT_COFFRE_SOCIAL, CLE_TOKEN_SOCIAL, new TextEncoder().encode(ancien));
        await coffre.enregistrer();
        await fichier.delete(CLE_TOKEN_ANCIEN);
        await fichier.save();
        token = ancien;
      }
    }
    if (token) {
      tokenQiv.set(token);
      userIdQiv.set(userId ?? null);
      usernameQiv.set(typeof username === 'string' ? username : null);
    }
  } catch (erreur) {
    console.warn('[ReseauSocial] Chargement config échoué :', texte(erreur));
  }
  if (get(tokenQiv)) await reprendreSession(VERIFICATION_PREMIER_DELAI);
}

/** Checks the stored token, then loads and connects. Unanswered, the check is tried again later. */
async function reprendreSession(delai: number): Promise<void> {
  const resultat = await verifierTokenQiv();
  if (resultat === 'valide') {
    await chargerDonneesQiv();
    connecterWebSocket();
  } else if (resultat === 'injoignable' && get(tokenQiv)) {
    annulerReverification();
    reverification = setTimeout(() => {
      reverification = null;
      if (get(tokenQiv)) void reprendreSession(Math.min(delai * 2, VERIFICATION_DELAI_MAX));
    }, delai);
  }
}

function annulerReverification(): void {
  if (reverification) clearTimeout(reverification);
  reverification = null;
}

type Verification = 'valide' | 'refuse' | 'injoignable';

async function verifierTokenQiv(): Promise<Verification> {
  if (!get(tokenQiv)) return 'refuse';
  let reponse: ReponseAuth;
  try {
    reponse = await appeler('qiv_verifier_token');
  } catch (erreur) {
    console.warn('[ReseauSocial] Vérification token échouée :', texte(erreur));
    return 'injoignable';
  }
  const id = reponse?.ok === true ? idDe(reponse) : null;
  if (id) {
    userIdQiv.set(id);
    if (reponse.username) usernameQiv.set(reponse.username);
    return 'valide';
  }
  await effacerSessionQiv();
  tokenQiv.set(null);
  userIdQiv.set(null);
  usernameQiv.set(null);
  return 'refuse';
}

// ---------------------------------------------------------------------------------------------------
// Account.

async function authentifier(commande: 'qiv_connecter' | 'qiv_inscrire', username: string, password: string) {
  let reponse: ReponseAuth;
  try {
    reponse = await invoke(commande, { apiBase: get(apiBaseQiv), username, password });
  } catch (erreur) {
    const t = texte(erreur);
    if (commande === 'qiv_connecter') {
      notifierErreur(t.includes('incorrect') ? "Nom d'utilisateur ou mot de passe incorrect" : `Connexion échouée : ${t}`);
    } else {
      notifierErreur(`Inscription échouée : ${t}`);
    }
    return { ok: false as const, error: t };
  }
  if (reponse?.ok !== true || !reponse.token) return { ok: false as const, error: 'Réponse inattendue' };
  const nom = reponse.username ? reponse.username : username;
  annulerReverification();
  await sauverSessionQiv(reponse.token, idDe(reponse), nom);
  notifierSucces(commande === 'qiv_connecter' ? `Connecté en tant que ${nom}` : `Compte créé avec succès ! Bienvenue ${nom}`);
  await chargerDonneesQiv();
  connecterWebSocket();
  return { ok: true as const };
}

export const connecterQiv = (username: string, password: string) => authentifier('qiv_connecter', username, password);
export const inscrireQiv = (username: string, password: string) => authentifier('qiv_inscrire', username, password);

export async function deconnecterQiv(): Promise<void> {
  if (get(tokenQiv)) {
    try {
      await appeler('qiv_deconnecter');
    } catch (erreur) {
      console.warn('[ReseauSocial] Déconnexion serveur échouée :', texte(erreur));
    }
  }
  fermerWebSocket();
  annulerReverification();
  tokenQiv.set(null);
  userIdQiv.set(null);
  usernameQiv.set(null);
  profilQiv.set(null);
  amis.set([]);
  demandesRecues.set([]);
  demandesEnvoyees.set([]);
  await effacerSessionQiv();
  notifierInfo('Déconnecté du réseau social');
}

// ---------------------------------------------------------------------------------------------------
// Data.

export async function chargerProfilQiv(): Promise<void> {
  if (!get(tokenQiv)) return;
  try {
    profilQiv.set(await appeler('qiv_profil'));
  } catch (erreur) {
    console.warn('[ReseauSocial] Chargement profil échoué :', texte(erreur));
  }
}

export async function chargerAmis(): Promise<void> {
  if (!get(tokenQiv)) return;
  try {
    amis.set(await appeler('qiv_lister_amis'));
  } catch (erreur) {
    console.warn('[ReseauSocial] Chargement amis échoué :', texte(erreur));
  }
}

export async function chargerDemandes(): Promise<void> {
  if (!get(tokenQiv)) return;
  try {
    const [recues, envoyees] = await appeler('qiv_lister_demandes');
    demandesRecues.set(recues);
    demandesEnvoyees.set(envoyees);
  } catch (erreur) {
    console.warn('[ReseauSocial] Chargement demandes échoué :', texte(erreur));
  }
}

export async function chargerDonneesQiv(): Promise<void> {
  await Promise.all([chargerProfilQiv(), chargerAmis(), chargerDemandes()]);
}

export async function rafraichirQiv(): Promise<void> {
  if (!get(estConnecteQiv)) return;
  await chargerDonneesQiv();
  notifierSucces('Données rafraîchies');
  // A session whose check never got an answer gets its socket once the service answers again.
  if (reverification && get(etatWebSocket) === 'ferme') {
    annulerReverification();
    void reprendreSession(VERIFICATION_PREMIER_DELAI);
  }
}

export async function majProfilQiv(champs: { bio?: string; couleurAccent?: string; visible?: boolean }) {
  if (!get(tokenQiv)) return { ok: false as const, error: 'Non connecté' };
  try {
    const profil = await appeler('qiv_maj_profil', {
      bio: champs.bio ?? null,
      couleurAccent: champs.couleurAccent ?? null,
      visible: champs.visible ?? null,
    });
    profilQiv.set(profil);
    notifierSucces('Profil mis à jour');
    return { ok: true as const };
  } catch (erreur) {
    const t = texte(erreur);
    notifierErreur(`Erreur maj profil : ${t}`);
    return { ok: false as const, error: t };
  }
}

export async function uploadAvatarQiv(base64Data: string) {
  if (!get(tokenQiv)) return { ok: false as const, error: 'Non connecté' };
  try {
    const avatarUrl = await appeler('qiv_upload_avatar', { base64Data });
    await chargerProfilQiv();
    notifierSucces('Avatar mis à jour');
    return { ok: true as const, avatarUrl };
  } catch (erreur) {
    const t = texte(erreur);
    notifierErreur(`Erreur upload avatar : ${t}`);
    return { ok: false as const, error: t };
  }
}

export async function rechercherUtilisateurs(q: string): Promise<ProfilUser[]> {
  if (!get(tokenQiv) || q.length < RECHERCHE_MIN) return [];
  try {
    return await appeler('qiv_rechercher', { q });
  } catch (erreur) {
    console.warn('[ReseauSocial] Recherche échouée :', texte(erreur));
    return [];
  }
}

async function actionAmi<C extends CommandeSession>(
  commande: C,
  args: ArgumentsSession<C>,
  recharger: () => Promise<unknown>,
  succes: () => void,
  echec: (t: string) => void,
): Promise<void> {
  const token = get(tokenQiv);
  if (!token) return;
  try {
    await invoquerAvec(commande, { apiBase: get(apiBaseQiv), token }, args);
  } catch (erreur) {
    echec(texte(erreur));
    return;
  }
  await recharger();
  succes();
}

export const envoyerDemande = (toUserId: string, nom: string) =>
  actionAmi(
    'qiv_envoyer_demande',
    { toUserId },
    chargerDemandes,
    () => notifierSucces(`Demande envoyée à ${nom}`),
    (t) => {
      if (t.includes('Déjà ami')) notifierInfo(`Vous êtes déjà ami avec ${nom}`);
      else if (t.includes('en cours')) notifierInfo(`Une demande est déjà en cours avec ${nom}`);
      else notifierErreur(`Erreur envoi demande : ${t}`);
    },
  );

export const accepterDemande = (requestId: number, nom: string) =>
  actionAmi(
    'qiv_accepter_demande',
    { requestId },
    () => Promise.all([chargerAmis(), chargerDemandes()]),
    () => notifierSucces(`${nom} a été ajouté à vos amis`),
    (t) => notifierErreur(`Erreur acceptation : ${t}`),
  );

export const refuserDemande = (requestId: number, nom: string) =>
  actionAmi('qiv_refuser_demande', { requestId }, chargerDemandes, () => notifierInfo(`Demande de ${nom} refusée`), (t) =>
    notifierErreur(`Erreur refus : ${t}`),
  );

export const annulerDemande = (requestId: number, nom: string) =>
  actionAmi('qiv_annuler_demande', { requestId }, chargerDemandes, () => notifierInfo(`Demande vers ${nom} annulée`), (t) =>
    notifierErreur(`Erreur annulation : ${t}`),
  );

export const supprimerAmi = (friendshipId: number, nom: string) =>
  actionAmi('qiv_supprimer_ami', { friendshipId }, chargerAmis, () => notifierSucces(`${nom} a été retiré de vos amis`), (t) =>
    notifierErreur(`Erreur suppression ami : ${t}`),
  );

// ---------------------------------------------------------------------------------------------------
// The service's WebSocket.

export function connecterWebSocket(): void {
  const token = get(tokenQiv);
  if (!token) return;
  if (socket && (socket.readyState === WebSocket.CONNECTING || socket.readyState === WebSocket.OPEN)) return;
  etatWebSocket.set('connexion');
  const base = get(wsBaseQiv);
  let ws: WebSocket;
  try {
    if (!base) throw new Error('adresse du service invalide');
    ws = new WebSocket(adresseSocket(base, token));
  } catch (erreur) {
    // The failure's own text may quote the address, and with it the token.
    console.error('[ReseauSocial] WebSocket init échouée :', erreur instanceof Error ? erreur.name : 'erreur');
    etatWebSocket.set('erreur');
    if (base) planifierReconnexion();
    return;
  }
  socket = ws;
  ws.onopen = () => {
    etatWebSocket.set('ouvert');
    demarrerHeartbeat();
  };
  ws.onmessage = (evenement: MessageEvent) => {
    try {
      traiterMessageWs(JSON.parse(String(evenement.data)));
    } catch (erreur) {
      console.warn('[ReseauSocial] Message WS invalide :', texte(erreur));
    }
  };
  ws.onerror = (evenement: Event) => {
    console.error('[ReseauSocial] WebSocket erreur :', evenement.type);
    etatWebSocket.set('erreur');
  };
  ws.onclose = (evenement: CloseEvent) => {
    if (socket === ws) socket = null;
    etatWebSocket.set('ferme');
    arreterHeartbeat();
    if (get(estConnecteQiv) && evenement.code !== CODE_FIN_SESSION) planifierReconnexion();
  };
}

function planifierReconnexion(): void {
  if (reconnexion) clearTimeout(reconnexion);
  reconnexion = setTimeout(() => {
    reconnexion = null;
    if (get(estConnecteQiv)) connecterWebSocket();
  }, DELAI_RECONNEXION);
}

export function fermerWebSocket(): void {
  if (reconnexion) clearTimeout(reconnexion);
  reconnexion = null;
  arreterHeartbeat();
  if (socket) {
    const ws = socket;
    socket = null;
    ws.onclose = null;
    try {
      ws.close();
    } catch {
      // already closed
    }
  }
  etatWebSocket.set('ferme');
}

function demarrerHeartbeat(): void {
  arreterHeartbeat();
  heartbeat = setInterval(() => {
    if (socket && socket.readyState === WebSocket.OPEN) {
      socket.send(JSON.stringify({ type: 'heartbeat', data: { type: 'desktop' } }));
    } else {
      void envoyerPresenceHttp();
    }
  }, DELAI_HEARTBEAT);
}

function arreterHeartbeat(): void {
  if (heartbeat) clearInterval(heartbeat);
  heartbeat = null;
}

async function envoyerPresenceHttp(): Promise<void> {
  if (!get(tokenQiv)) return;
  try {
    await appeler('qiv_presence', { connectionType: 'desktop' });
  } catch (erreur) {
    console.warn('[ReseauSocial] Heartbeat échoué :', texte(erreur));
  }
}

function appliquerAmisEnLigne(liste: unknown): void {
  const ids = new Set(Array.isArray(liste) ? liste.map((u) => (u as { id?: unknown })?.id) : []);
  amis.update((l) => l.map((a) => ({ ...a, statut: ids.has(a.id) ? 'online' : 'offline' })));
}

function changerStatut(userId: unknown, statut: string): void {
  amis.update((l) => l.map((a) => (a.id === userId ? { ...a, statut } : a)));
}

const EVENEMENTS_WEBRTC: Record<string, string> = {
  'webrtc:ice-candidate': 'qiv-webrtc-ice',
  'webrtc:renegotiate': 'qiv-webrtc-renegotiate',
  'webrtc:closed': 'qiv-webrtc-closed',
};

export function traiterMessageWs(message: { type?: unknown; data?: unknown }): void {
  const data = message?.data as Record<string, unknown>;
  switch (message?.type) {
    case 'amis:online':
      appliquerAmisEnLigne(data?.online ?? []);
      break;
    case 'ami:online':
      changerStatut(data.userId, 'online');
      notifierInfo(`${String(data.username)} est maintenant en ligne`);
      break;
    case 'ami:offline':
      changerStatut(data.userId, 'offline');
      break;
    case 'error':
      console.warn('[ReseauSocial] Erreur WS :', data?.message);
      break;
    default: {
      const nom = typeof message?.type === 'string' ? EVENEMENTS_WEBRTC[message.type] : undefined;
      if (nom) globalThis.dispatchEvent(new CustomEvent(nom, { detail: message.data }));
    }
  }
}

export function envoyerMessageWs(type: string, data: unknown): boolean {
  if (!socket || socket.readyState !== WebSocket.OPEN) return false;
  socket.send(JSON.stringify({ type, data }));
  return true;
}

export function arreterReseauSocial(): void {
  annulerReverification();
  fermerWebSocket();
}
