// What the dashboard's card and the overlay pages say to each other over the overlay server's
// "/costream" relay. The relay hands every message to every client, its sender included, so each side
// acts only on the types addressed to it. Overlay pages announce themselves ("costream:page": an id and
// whether the page can do WebRTC) when they connect and when the card asks ("costream:pages"); the card
// then addresses one page by its id, so that a second overlay page (the broadcast window beside OBS's
// browser source) neither opens the camera nor answers.

export const TYPES = {
  pages: 'costream:pages',
  page: 'costream:page',
  prepareOffer: 'costream:prepare-offer',
  offerReady: 'costream:offer-ready',
  prepareAnswer: 'costream:prepare-answer',
  answerReady: 'costream:answer-ready',
  localIce: 'costream:local-ice',
  remoteIce: 'costream:remote-ice',
  remoteAnswer: 'costream:remote-answer',
  renegotiateOffer: 'costream:renegotiate-offer',
  renegotiateAnswer: 'costream:renegotiate-answer',
  connected: 'costream:connected',
  error: 'costream:error',
  camStatus: 'costream:cam-status',
  toggleCam: 'costream:toggle-cam',
  close: 'costream:close',
} as const;

export type MessageCostream = { type: string; [champ: string]: unknown };

/** ICE servers used when the streamer set none: two public STUN servers. */
export const SERVEURS_STUN_DEFAUT: RTCIceServer[] = [{ urls: 'stun:stun.l.google.com:19302' }, { urls: 'stun:stun1.l.google.com:19302' }];

/** The settings key of the STUN list (an array of addresses "stun:host:port"). */
export const CLE_SERVEURS_STUN = 'costream-serveurs-stun';

/** The ICE servers of a list of addresses, or the default list when the value is not one. */
export function serveursIce(valeur: unknown): RTCIceServer[] {
  if (!Array.isArray(valeur)) return SERVEURS_STUN_DEFAUT;
  return valeur.filter((v): v is string => typeof v === 'string' && /^stuns?:/.test(v)).map((urls) => ({ urls }));
}
