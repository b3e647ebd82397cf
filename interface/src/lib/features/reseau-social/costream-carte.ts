// The co-stream as the social card drives it: invitations, the room on the community service, and the
// overlay page reached over the "/costream" relay. The card only signals: the camera and the WebRTC
// connection live in the overlay page. This module's state and window listeners outlive the card.
import { get, writable } from 'svelte/store';
import { invoke, Magasin } from '../../base/hote';
import { notifierAttention, notifierErreur, notifierInfo, notifierSucces } from '../../base/notifications';
import { apiBaseQiv, envoyerMessageWs, tokenQiv, type ProfilUser } from './store';
import { CLE_SERVEURS_STUN, serveursIce, TYPES, type MessageCostream } from './costream-messages';

export interface SalonActif {
  salonId: string;
  role: 'createur' | 'peer';
  peerId: string;
  peerUsername: string;
  peerAvatar: string | null;
  peerCouleur: string;
}

export interface Invitation {
  salonId: string;
  createurId: string;
  createurUsername?: string;
  createurAvatar?: string | null;
  createurCouleur?: string | null;
  offer: unknown;
  [champ: string]: unknown;
}

/** A pending room as the service describes it: only those naming their room and creator are shown. */
export function estInvitation(valeur: unknown): valeur is Invitation {
  if (typeof valeur !== 'object' || valeur === null) return false;
  const v = valeur as Record<string, unknown>;
  return typeof v.salonId === 'string' && typeof v.createurId === 'string';
}

export type EtatCoStream = 'inactif' | 'creation' | 'connexion' | 'actif' | 'fermeture' | 'erreur';

export const COULEUR_DEFAUT = '#8b5cf6';
export const DELAI_OFFRE = 10_000;
export const DELAI_RECONNEXION_RELAIS = 3_000;
export const PERIODE_INVITATIONS = 4_000;
/** How long the card waits for the overlay pages to announce themselves. */
export const DELAI_PAGES = 1_500;
export const TEXTE_SANS_WEBRTC = "la vidéo du co-stream a besoin de la source navigateur d'OBS";

export const salonActif = writable<SalonActif | null>(null);
export const etatCoStream = writable<EtatCoStream>('inactif');
export const erreurCoStream = writable<string | null>(null);
export const invitations = writable<Invitation[]>([]);
export const cameraPartagee = writable(false);
export const obsConnecte = writable(false);
/** The overlay pages on the relay, by id: whether each can do WebRTC. Null until they were asked. */
export const pagesCostream = writable<Map<string, boolean> | null>(null);

let socket: WebSocket | null = null;
let ouverture: Promise<void> | null = null;
let port: number | null = null;
let pollInvitations: ReturnType<typeof setInterval> | null = null;
let attenteOffre: ((offre: unknown) => void) | null = null;
let attentePages: (() => void) | null = null;
/** The overlay page that holds the current call. */
let pageChoisie: string | null = null;

const texte = (e: unknown) => (typeof e === 'string' ? e : e instanceof Error ? e.message : String(e));
const idSalon = () => get(salonActif)?.salonId ?? null;

// ---------------------------------------------------------------------------------------------------
// The relay.

export function envoyerCostream(message: MessageCostream): boolean {
  if (!socket || socket.readyState !== WebSocket.OPEN) return false;
  socket.send(JSON.stringify(message));
  return true;
}

/** A message for the page of the call. */
const versPage = (message: MessageCostream) => envoyerCostream(pageChoisie ? { ...message, pageId: pageChoisie } : message);

export async function connecterCostream(): Promise<void> {
  if (socket?.readyState === WebSocket.OPEN) return;
  if (ouverture) return ouverture;
  if (port === null) {
    let lu: unknown;
    try {
      lu = await invoke('port_diffusion');
    } catch (erreur) {
      console.warn('[WebRTC] port_diffusion échoué :', texte(erreur));
      return;
    }
    if (typeof lu !== 'number' || lu === 0) {
      console.warn('[WebRTC] Serveur de diffusion non démarré — /costream indisponible');
      return;
    }
    port = lu;
  }
  let ws: WebSocket;
  try {
    ws = new WebSocket(`ws://127.0.0.1:${port}/costream`);
  } catch (erreur) {
    console.warn('[WebRTC] WebSocket /costream init échouée :', texte(erreur));
    return;
  }
  socket = ws;
  ouverture = new Promise<void>((fin) => {
    ws.onopen = () => {
      obsConnecte.set(true);
      console.info('[WebRTC] WebSocket /costream connecté ✓');
      void demanderPages();
      fin();
    };
    ws.onmessage = (evenement: MessageEvent) => {
      let message: unknown;
      try {
        message = JSON.parse(String(evenement.data));
      } catch (erreur) {
        console.warn('[WebRTC] Message /costream invalide :', texte(erreur));
        return;
      }
      if (message && typeof message === 'object') traiterMessageCostream(message as MessageCostream);
    };
    ws.onerror = () => {
      console.error('[WebRTC] WebSocket /costream erreur :', 'error');
      fin();
    };
    ws.onclose = () => {
      if (socket === ws) socket = null;
      obsConnecte.set(false);
      pagesCostream.set(null);
      fin();
      if (get(salonActif)) setTimeout(() => void connecterCostream(), DELAI_RECONNEXION_RELAIS);
    };
  }).finally(() => {
    ouverture = null;
  });
  return ouverture;
}

/** Asks the overlay pages to announce themselves; ends when one can do WebRTC, or after a short wait. */
export function demanderPages(): Promise<void> {
  pagesCostream.set(new Map());
  attentePages?.();
  const reponse = new Promise<void>((fin) => {
    const minuteur = setTimeout(() => terminer(), DELAI_PAGES);
    const terminer = () => {
      clearTimeout(minuteur);
      if (attentePages === terminer) attentePages = null;
      fin();
    };
    attentePages = terminer;
  });
  if (!envoyerCostream({ type: TYPES.pages })) attentePages?.();
  return reponse;
}

/** The page that will hold a new call: the latest to announce itself able to do WebRTC. */
function pageVideo(): string | null {
  const pages = get(pagesCostream);
  if (!pages) return null;
  let choisie: string | null = null;
  for (const [id, webrtc] of pages) if (webrtc) choisie = id;
  return choisie;
}

/** True when the pages answered and none of them can show the video. */
export function aucunePageVideo(pages: Map<string, boolean> | null): boolean {
  return pages !== null && pages.size > 0 && ![...pages.values()].some(Boolean);
}

async function lireServeursIce(): Promise<RTCIceServer[]> {
  try {
    const fichier = await Magasin.charger('qiv-config.dat');
    return serveursIce(await fichier.get(CLE_SERVEURS_STUN));
  } catch {
    return serveursIce(undefined);
  }
}

/** The relay open and a page able to hold the call, or the reason shown to the streamer. */
async function preparerPage(texteObs: string): Promise<string | null> {
  if (!get(obsConnecte)) await connecterCostream();
  if (!get(obsConnecte)) {
    notifierErreur(texteObs);
    return null;
  }
  // Asked again each time: a page that reloaded since has another id.
  await demanderPages();
  const page = pageVideo();
  if (!page) {
    notifierErreur(`Co-stream impossible : ${TEXTE_SANS_WEBRTC}`);
    return null;
  }
  return page;
}

// ---------------------------------------------------------------------------------------------------
// Inviting and accepting.

function attendreOffre(): Promise<unknown | null> {
  return new Promise((fin) => {
    const minuteur = setTimeout(() => {
      attenteOffre = null;
      fin(null);
    }, DELAI_OFFRE);
    attenteOffre = (offre) => {
      clearTimeout(minuteur);
      attenteOffre = null;
      fin(offre);
    };
  });
}

const avatarDe = (p: ProfilUser) => p.avatarUrl ?? null;
const couleurDe = (p: ProfilUser) => p.couleurAccent ?? COULEUR_DEFAUT;

export async function inviterAmi(ami: ProfilUser): Promise<void> {
  if (get(salonActif)) {
    notifierAttention('Vous avez déjà un co-stream actif');
    return;
  }
  const page = await preparerPage("OBS n'est pas connecté. Ouvre OBS avec la source QIV avant d'inviter.");
  if (!page) return;
  pageChoisie = page;
  etatCoStream.set('creation');
  erreurCoStream.set(null);
  const temporaire = `temp_${Date.now()}`;
  const iceServers = await lireServeursIce();
  const offre = attendreOffre();
  versPage({ type: TYPES.prepareOffer, salonId: temporaire, peerId: ami.id, peerUsername: ami.username, iceServers });
  const offer = await offre;
  if (offer === null) {
    erreurCoStream.set("OBS n'a pas répondu (préparation offer timeout)");
    etatCoStream.set('erreur');
    notifierErreur("OBS n'a pas répondu. Vérifie qu'OBS est ouvert avec la source QIV.");
    // The page may still be preparing: its layer must not stay on stream.
    versPage({ type: TYPES.close, salonId: temporaire });
    return;
  }
  try {
    const token = get(tokenQiv);
    if (!token) throw 'Non connecté au réseau social';
    const salonId = await invoke('qiv_creer_salon', { apiBase: get(apiBaseQiv), token, peerId: ami.id, offer });
    salonActif.set({
      salonId,
      role: 'createur',
      peerId: ami.id,
      peerUsername: ami.username,
      peerAvatar: avatarDe(ami),
      peerCouleur: couleurDe(ami),
    });
    // The page keeps its connection and announces its candidates again under the room's id.
    versPage({ type: TYPES.prepareOffer, salonId, peerId: ami.id, peerUsername: ami.username, iceServers });
    etatCoStream.set('connexion');
    notifierInfo(`Invitation envoyée à ${ami.username} — en attente de réponse…`);
  } catch (erreur) {
    const t = texte(erreur);
    console.error('[WebRTC] inviterAmi échoué :', t);
    erreurCoStream.set(`Invitation échouée : ${t}`);
    etatCoStream.set('erreur');
    notifierErreur(`Invitation co-stream échouée : ${t}`);
    versPage({ type: TYPES.close, salonId: temporaire });
  }
}

export async function accepterInvitation(salon: Invitation): Promise<void> {
  if (get(salonActif)) {
    notifierAttention('Vous avez déjà un co-stream actif');
    return;
  }
  const page = await preparerPage("OBS n'est pas connecté. Ouvre OBS avec la source QIV avant d'accepter.");
  if (!page) return;
  pageChoisie = page;
  etatCoStream.set('connexion');
  erreurCoStream.set(null);
  salonActif.set({
    salonId: salon.salonId,
    role: 'peer',
    peerId: salon.createurId,
    peerUsername: salon.createurUsername ?? '',
    peerAvatar: salon.createurAvatar ?? null,
    peerCouleur: salon.createurCouleur ?? COULEUR_DEFAUT,
  });
  versPage({
    type: TYPES.prepareAnswer,
    salonId: salon.salonId,
    peerId: salon.createurId,
    peerUsername: salon.createurUsername,
    offer: salon.offer,
    iceServers: await lireServeursIce(),
  });
  notifierSucces(`Co-stream en cours de connexion avec ${salon.createurUsername ?? ''}`);
}

async function onAnswerReady(salonId: string, answer: unknown): Promise<void> {
  const token = get(tokenQiv);
  if (!token) return;
  try {
    await invoke('qiv_rejoindre_salon', { apiBase: get(apiBaseQiv), token, salonId, answer });
  } catch (erreur) {
    const t = texte(erreur);
    console.error('[WebRTC] onAnswerReady échoué :', t);
    notifierErreur(`Rejoindre co-stream échoué : ${t}`);
    versPage({ type: TYPES.close, salonId });
    reinitialiserCoStream();
    return;
  }
  envoyerMessageWs('webrtc:renegotiate', { salonId, sdp: answer, role: 'answer' });
  etatCoStream.set('connexion');
  notifierSucces('Co-stream démarré');
}

// ---------------------------------------------------------------------------------------------------
// Messages of the overlay pages.

export function traiterMessageCostream(m: MessageCostream): void {
  if (m.type === TYPES.page) {
    if (typeof m.pageId !== 'string') return;
    const webrtc = m.webrtc === true;
    pagesCostream.update((p) => new Map(p ?? []).set(m.pageId as string, webrtc));
    if (webrtc) attentePages?.();
    return;
  }
  // Only the page of the call is listened to.
  if (pageChoisie && m.pageId !== undefined && m.pageId !== pageChoisie) return;
  const salon = idSalon();
  switch (m.type) {
    case TYPES.offerReady:
      if (m.renegotiate === true) {
        if (salon) envoyerMessageWs('webrtc:renegotiate', { salonId: salon, sdp: m.offer, role: 'offer' });
      } else {
        attenteOffre?.(m.offer);
      }
      break;
    case TYPES.answerReady:
      if (salon && m.salonId === salon) void onAnswerReady(salon, m.answer);
      break;
    case TYPES.localIce: {
      const token = get(tokenQiv);
      if (salon && token && m.salonId === salon && !envoyerMessageWs('webrtc:ice-candidate', { salonId: salon, candidate: m.candidate })) {
        invoke('qiv_envoyer_ice', { apiBase: get(apiBaseQiv), token, salonId: salon, candidate: m.candidate }).catch((erreur) =>
          console.warn('[WebRTC] Envoi ICE REST échoué :', texte(erreur)),
        );
      }
      break;
    }
    case TYPES.renegotiateAnswer:
      if (salon) envoyerMessageWs('webrtc:renegotiate', { salonId: salon, sdp: m.answer, role: 'answer' });
      break;
    case TYPES.connected:
      etatCoStream.set('actif');
      erreurCoStream.set(null);
      break;
    case TYPES.error:
      erreurCoStream.set(typeof m.error === 'string' && m.error ? m.error : 'Erreur WebRTC côté OBS');
      etatCoStream.set('erreur');
      break;
    case TYPES.camStatus:
      cameraPartagee.set(m.enabled === true);
      if (m.enabled !== true && m.error) notifierAttention('Caméra indisponible côté OBS (peut-être utilisée par OBS nativement)');
      break;
  }
}

// ---------------------------------------------------------------------------------------------------
// Messages of the service, re-published by the social session.

function detailDuSalon(e: Event): Record<string, unknown> | null {
  const d = (e as CustomEvent).detail as Record<string, unknown> | null;
  const salon = idSalon();
  return salon && d && d.salonId === salon ? d : null;
}

function surIce(e: Event): void {
  const d = detailDuSalon(e);
  if (d) versPage({ type: TYPES.remoteIce, salonId: d.salonId, candidate: d.candidate });
}

function surRenegociation(e: Event): void {
  const d = detailDuSalon(e);
  if (!d) return;
  if (d.role === 'answer') versPage({ type: TYPES.remoteAnswer, salonId: d.salonId, answer: d.sdp });
  else if (d.role === 'offer') versPage({ type: TYPES.renegotiateOffer, salonId: d.salonId, sdp: d.sdp });
}

function surFermeture(e: Event): void {
  const d = detailDuSalon(e);
  if (!d) return;
  const nom = get(salonActif)?.peerUsername ?? '';
  versPage({ type: TYPES.close, salonId: d.salonId });
  notifierInfo(`${nom} a quitté le co-stream`);
  reinitialiserCoStream();
}

globalThis.addEventListener?.('qiv-webrtc-ice', surIce);
globalThis.addEventListener?.('qiv-webrtc-renegotiate', surRenegociation);
globalThis.addEventListener?.('qiv-webrtc-closed', surFermeture);

// ---------------------------------------------------------------------------------------------------
// Ending, the camera, the invitations.

export function reinitialiserCoStream(): void {
  salonActif.set(null);
  etatCoStream.set('inactif');
  erreurCoStream.set(null);
  cameraPartagee.set(false);
  pageChoisie = null;
}

export async function raccrocher(): Promise<void> {
  const salon = get(salonActif);
  if (!salon) return;
  etatCoStream.set('fermeture');
  versPage({ type: TYPES.close, salonId: salon.salonId });
  envoyerMessageWs('webrtc:close', { salonId: salon.salonId });
  const token = get(tokenQiv);
  if (token) {
    try {
      await invoke('qiv_fermer_salon', { apiBase: get(apiBaseQiv), token, salonId: salon.salonId });
    } catch (erreur) {
      console.warn('[WebRTC] Fermeture salon REST échoué :', texte(erreur));
    }
  }
  reinitialiserCoStream();
  notifierInfo('Co-stream terminé');
}

export async function refuserInvitation(salon: Invitation): Promise<void> {
  const token = get(tokenQiv);
  if (!token) return;
  try {
    await invoke('qiv_fermer_salon', { apiBase: get(apiBaseQiv), token, salonId: salon.salonId });
    envoyerMessageWs('webrtc:close', { salonId: salon.salonId });
    notifierInfo(`Invitation de ${salon.createurUsername || 'co-stream'} refusée`);
    await chargerInvitations();
  } catch (erreur) {
    console.warn('[WebRTC] Refus invitation échoué :', texte(erreur));
  }
}

export function basculerCamera(): void {
  versPage({ type: TYPES.toggleCam, enabled: !get(cameraPartagee) });
}

export async function chargerInvitations(): Promise<void> {
  const token = get(tokenQiv);
  if (!token || get(salonActif)) return;
  try {
    invitations.set((await invoke('qiv_salons_en_attente', { apiBase: get(apiBaseQiv), token })).filter(estInvitation));
  } catch (erreur) {
    console.warn('[WebRTC] Polling invitations échoué :', texte(erreur));
  }
}

/** While the co-stream tab is shown: the invitations every 4 s, and the overlay pages asked once. */
export function demarrerPollingInvitations(): void {
  arreterPollingInvitations();
  void chargerInvitations();
  pollInvitations = setInterval(() => void chargerInvitations(), PERIODE_INVITATIONS);
  void connecterCostream();
}

export function arreterPollingInvitations(): void {
  if (pollInvitations) clearInterval(pollInvitations);
  pollInvitations = null;
}
