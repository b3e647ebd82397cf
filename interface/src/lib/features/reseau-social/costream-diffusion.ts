// The overlay page's end of a co-stream: the camera, the WebRTC connection to the other streamer's
// overlay page and the remote video, driven by the dashboard's card over the "/costream" relay. A page
// without WebRTC (the program's own broadcast window) announces so, opens no camera and answers nothing.
import { writable } from 'svelte/store';
import { SERVEURS_STUN_DEFAUT, TYPES, type MessageCostream } from './costream-messages';

export type EtatCostream = 'inactif' | 'connexion' | 'actif' | 'erreur';

export const fluxDistant = writable<MediaStream | null>(null);
export const fluxLocal = writable<MediaStream | null>(null);
export const salonInfo = writable<{ peerUsername: string; role: 'createur' | 'peer' } | null>(null);
export const etatCostream = writable<EtatCostream>('inactif');
export const camActive = writable(false);

export const DELAI_RECONNEXION = 3_000;

const pageId = globalThis.crypto?.randomUUID?.() ?? `page_${Math.random().toString(36).slice(2)}`;
const webrtc = () => typeof globalThis.RTCPeerConnection === 'function';

let socket: WebSocket | null = null;
let relance: ReturnType<typeof setTimeout> | null = null;
let arrete = false;
let pc: RTCPeerConnection | null = null;
let flux: MediaStream | null = null;
let salonId: string | null = null;
let peerId: unknown = null;
let iceServers: RTCIceServer[] = SERVEURS_STUN_DEFAUT;
/** Every local candidate of the connection, sent again when the room gets its real id. */
let candidatsLocaux: RTCIceCandidateInit[] = [];
/** Remote candidates that came before the remote description. */
let candidatsDistants: RTCIceCandidateInit[] = [];
let absenceSignalee = false;

const texte = (e: unknown) => (e instanceof Error ? e.message : String(e));

export function identifiantPage(): string {
  return pageId;
}

function envoyer(message: MessageCostream): void {
  if (socket?.readyState === WebSocket.OPEN) socket.send(JSON.stringify({ ...message, pageId }));
}

function annoncer(): void {
  envoyer({ type: TYPES.page, webrtc: webrtc() });
}

export function demarrerCostream(): void {
  arrete = false;
  if (!webrtc() && !absenceSignalee) {
    absenceSignalee = true;
    console.info("[CostreamDiff] WebRTC absent de cette page : la vidéo du co-stream s'affiche dans la source navigateur d'OBS");
  }
  connecterCostreamDiffusion();
}

function connecterCostreamDiffusion(): void {
  if (socket && (socket.readyState === WebSocket.CONNECTING || socket.readyState === WebSocket.OPEN)) return;
  const schema = globalThis.location.protocol === 'https:' ? 'wss:' : 'ws:';
  let ws: WebSocket;
  try {
    ws = new WebSocket(`${schema}//${globalThis.location.host}/costream`);
  } catch (erreur) {
    console.warn('[CostreamDiff] WebSocket /costream init échouée :', texte(erreur));
    return;
  }
  socket = ws;
  ws.onopen = () => {
    console.info('[CostreamDiff] WebSocket /costream connecté ✓');
    annoncer();
  };
  ws.onmessage = (evenement: MessageEvent) => {
    let message: unknown;
    try {
      message = JSON.parse(String(evenement.data));
    } catch (erreur) {
      console.warn('[CostreamDiff] Message invalide :', texte(erreur));
      return;
    }
    if (message && typeof message === 'object') void traiterMessageCostream(message as MessageCostream);
  };
  ws.onerror = () => console.error('[CostreamDiff] WebSocket erreur :', 'error');
  ws.onclose = () => {
    console.info('[CostreamDiff] WebSocket /costream fermé, reconnexion dans 3s');
    if (socket === ws) socket = null;
    if (!arrete) relance = setTimeout(connecterCostreamDiffusion, DELAI_RECONNEXION);
  };
}

export function arreterCostream(): void {
  arrete = true;
  fermerCostream();
  if (relance) clearTimeout(relance);
  relance = null;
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
}

export async function traiterMessageCostream(m: MessageCostream): Promise<void> {
  if (m.type === TYPES.pages) {
    annoncer();
    return;
  }
  // Only the page the card chose acts; a page without WebRTC never does.
  if (!webrtc() || m.pageId !== pageId) return;
  if (Array.isArray(m.iceServers)) iceServers = m.iceServers as RTCIceServer[];
  const duSalon = pc !== null && m.salonId === salonId;
  switch (m.type) {
    case TYPES.prepareOffer:
      if (pc && salonId?.startsWith('temp_') && m.peerId === peerId && typeof m.salonId === 'string') renommerSalon(m.salonId);
      else await preparer(m, 'createur');
      break;
    case TYPES.prepareAnswer:
      await preparer(m, 'peer');
      break;
    case TYPES.remoteAnswer:
      if (duSalon) await recevoirAnswer(m.answer as RTCSessionDescriptionInit);
      break;
    case TYPES.remoteIce:
      if (duSalon) await ajouterCandidat(m.candidate as RTCIceCandidateInit);
      break;
    case TYPES.renegotiateOffer:
      if (duSalon) await recevoirRenegotiateOffer(m.sdp as RTCSessionDescriptionInit);
      break;
    case TYPES.close:
      fermerCostream();
      break;
    case TYPES.toggleCam:
      await basculerCameraDiffusion(m.enabled === true);
      break;
  }
}

/** The room got its real id: same connection, its candidates announced again under that id. */
function renommerSalon(id: string): void {
  salonId = id;
  for (const candidate of candidatsLocaux) envoyer({ type: TYPES.localIce, salonId: id, candidate });
}

function creerConnexionPair(): RTCPeerConnection {
  const connexion = new RTCPeerConnection({ iceServers });
  connexion.onicecandidate = (e) => {
    if (!e.candidate) return;
    const candidate = e.candidate.toJSON();
    candidatsLocaux.push(candidate);
    if (salonId) envoyer({ type: TYPES.localIce, salonId, candidate });
  };
  connexion.ontrack = (e) => {
    if (e.streams[0]) fluxDistant.set(e.streams[0]);
  };
  connexion.oniceconnectionstatechange = () => {
    const etat = connexion.iceConnectionState;
    console.info('[CostreamDiff] ICE state:', etat);
    if (etat === 'connected' || etat === 'completed') {
      etatCostream.set('actif');
      if (salonId) envoyer({ type: TYPES.connected, salonId });
    } else if (etat === 'failed') {
      etatCostream.set('erreur');
      envoyer({ type: TYPES.error, salonId, error: 'ICE failed' });
    }
  };
  return connexion;
}

async function ouvrirCamera(): Promise<MediaStream | null> {
  try {
    return await navigator.mediaDevices.getUserMedia({ video: { width: { ideal: 1280 }, height: { ideal: 720 } }, audio: false });
  } catch (erreur) {
    console.warn('[CostreamDiff] getUserMedia échoué :', texte(erreur));
    envoyer({ type: TYPES.camStatus, enabled: false, error: texte(erreur) });
    return null;
  }
}

function ajouterCamera(connexion: RTCPeerConnection, camera: MediaStream): void {
  flux = camera;
  fluxLocal.set(camera);
  camActive.set(true);
  for (const piste of camera.getVideoTracks()) connexion.addTrack(piste, camera);
}

async function preparer(m: MessageCostream, role: 'createur' | 'peer'): Promise<void> {
  // A new call replaces the previous one whole: its connection and camera are released first.
  fermerCostream();
  salonId = typeof m.salonId === 'string' ? m.salonId : null;
  peerId = m.peerId;
  salonInfo.set({ peerUsername: String(m.peerUsername ?? ''), role });
  etatCostream.set('connexion');
  try {
    const connexion = creerConnexionPair();
    pc = connexion;
    const camera = await ouvrirCamera();
    if (pc !== connexion) return;
    if (camera) {
      ajouterCamera(connexion, camera);
      envoyer({ type: TYPES.camStatus, enabled: true });
    }
    if (role === 'createur') {
      const offer = await connexion.createOffer({ offerToReceiveVideo: true });
      await connexion.setLocalDescription(offer);
      envoyer({ type: TYPES.offerReady, salonId, offer: connexion.localDescription?.toJSON() ?? offer });
    } else {
      await connexion.setRemoteDescription(m.offer as RTCSessionDescriptionInit);
      await appliquerCandidatsEnAttente(connexion);
      const answer = await connexion.createAnswer();
      await connexion.setLocalDescription(answer);
      envoyer({ type: TYPES.answerReady, salonId, answer: connexion.localDescription?.toJSON() ?? answer });
    }
  } catch (erreur) {
    console.error(role === 'createur' ? '[CostreamDiff] preparerOffer échoué :' : '[CostreamDiff] preparerAnswer échoué :', texte(erreur));
    etatCostream.set('erreur');
    envoyer({ type: TYPES.error, salonId, error: texte(erreur) });
  }
}

async function appliquerCandidatsEnAttente(connexion: RTCPeerConnection): Promise<void> {
  const attente = candidatsDistants;
  candidatsDistants = [];
  for (const c of attente) {
    try {
      await connexion.addIceCandidate(c);
    } catch (erreur) {
      console.warn('[CostreamDiff] addIceCandidate échoué :', texte(erreur));
    }
  }
}

async function ajouterCandidat(candidate: RTCIceCandidateInit): Promise<void> {
  if (!pc) return;
  if (!pc.remoteDescription) {
    candidatsDistants.push(candidate);
    return;
  }
  try {
    await pc.addIceCandidate(candidate);
  } catch (erreur) {
    console.warn('[CostreamDiff] addIceCandidate échoué :', texte(erreur));
  }
}

async function recevoirAnswer(answer: RTCSessionDescriptionInit): Promise<void> {
  const connexion = pc;
  if (!connexion) return;
  try {
    await connexion.setRemoteDescription(answer);
    await appliquerCandidatsEnAttente(connexion);
  } catch (erreur) {
    console.error('[CostreamDiff] recevoirAnswer échoué :', texte(erreur));
    etatCostream.set('erreur');
    envoyer({ type: TYPES.error, salonId, error: texte(erreur) });
  }
}

async function recevoirRenegotiateOffer(sdp: RTCSessionDescriptionInit): Promise<void> {
  const connexion = pc;
  if (!connexion) return;
  try {
    await connexion.setRemoteDescription(sdp);
    await appliquerCandidatsEnAttente(connexion);
    const answer = await connexion.createAnswer();
    await connexion.setLocalDescription(answer);
    envoyer({ type: TYPES.renegotiateAnswer, salonId, answer: connexion.localDescription?.toJSON() ?? answer });
  } catch (erreur) {
    console.error('[CostreamDiff] recevoirRenegotiateOffer échoué :', texte(erreur));
  }
}

async function basculerCameraDiffusion(enabled: boolean): Promise<void> {
  if (flux) {
    for (const piste of flux.getVideoTracks()) piste.enabled = enabled;
    camActive.set(enabled);
    envoyer({ type: TYPES.camStatus, enabled });
    return;
  }
  if (!enabled) return;
  const camera = await ouvrirCamera();
  if (!camera) return;
  const connexion = pc;
  if (!connexion) {
    for (const piste of camera.getTracks()) piste.stop();
    return;
  }
  ajouterCamera(connexion, camera);
  if (salonId) {
    try {
      const offer = await connexion.createOffer();
      await connexion.setLocalDescription(offer);
      envoyer({ type: TYPES.offerReady, salonId, offer: connexion.localDescription?.toJSON() ?? offer, renegotiate: true });
    } catch (erreur) {
      console.error('[CostreamDiff] renégociation échouée :', texte(erreur));
    }
  }
  envoyer({ type: TYPES.camStatus, enabled: true });
}

export function fermerCostream(): void {
  if (pc) {
    const connexion = pc;
    pc = null;
    connexion.onicecandidate = null;
    connexion.ontrack = null;
    connexion.oniceconnectionstatechange = null;
    try {
      connexion.close();
    } catch {
      // closing is best effort
    }
  }
  for (const piste of flux?.getTracks() ?? []) piste.stop();
  flux = null;
  fluxLocal.set(null);
  fluxDistant.set(null);
  salonInfo.set(null);
  camActive.set(false);
  etatCostream.set('inactif');
  salonId = null;
  peerId = null;
  candidatsLocaux = [];
  candidatsDistants = [];
}
