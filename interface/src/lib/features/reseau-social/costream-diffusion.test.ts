import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocketFactice } from '../../test/websocket-factice';

// A peer connection that records what the page does with it; candidates are raised by the test.
class ConnexionFactice {
  static instances: ConnexionFactice[] = [];
  onicecandidate: ((e: { candidate: { toJSON(): unknown } | null }) => void) | null = null;
  ontrack: ((e: { streams: unknown[] }) => void) | null = null;
  oniceconnectionstatechange: (() => void) | null = null;
  iceConnectionState = 'new';
  remoteDescription: unknown = null;
  localDescription: { toJSON(): unknown } | null = null;
  readonly journal: string[] = [];
  ferme = false;
  constructor(readonly config: unknown) {
    ConnexionFactice.instances.push(this);
  }
  addTrack(piste: { id: string }) {
    this.journal.push(`piste ${piste.id}`);
  }
  async createOffer() {
    return { type: 'offer', sdp: `offre-${ConnexionFactice.instances.indexOf(this)}` };
  }
  async createAnswer() {
    return { type: 'answer', sdp: 'reponse' };
  }
  async setLocalDescription(d: unknown) {
    this.localDescription = { toJSON: () => d };
  }
  async setRemoteDescription(d: unknown) {
    this.journal.push(`distante ${JSON.stringify(d)}`);
    this.remoteDescription = d;
  }
  async addIceCandidate(c: { candidate: string }) {
    this.journal.push(`candidat ${c.candidate}`);
  }
  close() {
    this.ferme = true;
  }
  candidat(texte: string) {
    this.onicecandidate?.({ candidate: { toJSON: () => ({ candidate: texte }) } });
  }
  etatIce(etat: string) {
    this.iceConnectionState = etat;
    this.oniceconnectionstatechange?.();
  }
}

const piste = () => ({ id: 'cam', enabled: true, stop: vi.fn() });

async function charger(webrtc: boolean) {
  vi.resetModules();
  ConnexionFactice.instances = [];
  const g = globalThis as Record<string, unknown>;
  if (webrtc) g.RTCPeerConnection = ConnexionFactice;
  else delete g.RTCPeerConnection;
  const camera = { getVideoTracks: () => [piste1], getTracks: () => [piste1] };
  const piste1 = piste();
  const getUserMedia = vi.fn(async () => camera);
  Object.defineProperty(navigator, 'mediaDevices', { value: { getUserMedia }, configurable: true });
  const d = await import('./costream-diffusion');
  d.demarrerCostream();
  const relais = WebSocketFactice.derniere();
  relais.ouvrir();
  const id = d.identifiantPage();
  const recevoir = async (m: Record<string, unknown>) => {
    relais.recevoir({ pageId: id, ...m });
    await vi.waitFor(() => {});
    await new Promise((r) => setTimeout(r, 0));
  };
  return { d, relais, id, recevoir, getUserMedia, piste: piste1 };
}

beforeEach(() => {
  WebSocketFactice.installer();
  vi.spyOn(console, 'info').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  delete (globalThis as Record<string, unknown>).RTCPeerConnection;
});

describe('overlay page co-stream', () => {
  it('a page without WebRTC announces it, opens no camera and answers nothing', async () => {
    const { relais, id, recevoir, getUserMedia, d } = await charger(false);
    expect(relais.url).toBe(`ws://${location.host}/costream`);
    await recevoir({ type: 'costream:pages' });
    expect(relais.messages()).toEqual([
      { type: 'costream:page', webrtc: false, pageId: id },
      { type: 'costream:page', webrtc: false, pageId: id },
    ]);
    await recevoir({ type: 'costream:prepare-offer', salonId: 'temp_1', peerId: '9', peerUsername: 'bob' });
    expect(getUserMedia).not.toHaveBeenCalled();
    expect(relais.messages()).toHaveLength(2);
    expect(get(d.salonInfo)).toBeNull();
    d.arreterCostream();
  });

  it('keeps one connection when the room gets its id, re-sends its candidates, queues early remote ones', async () => {
    const { relais, id, recevoir, d, piste } = await charger(true);
    // Another page's call is not this page's business.
    await recevoir({ type: 'costream:prepare-offer', pageId: 'autre', salonId: 'temp_1', peerId: '9', peerUsername: 'bob' });
    expect(ConnexionFactice.instances).toHaveLength(0);

    await recevoir({ type: 'costream:prepare-offer', salonId: 'temp_1', peerId: '9', peerUsername: 'bob', iceServers: [] });
    const pc = ConnexionFactice.instances[0];
    expect(pc.config).toEqual({ iceServers: [] });
    pc.candidat('h1');
    pc.candidat('h2');
    await recevoir({ type: 'costream:prepare-offer', salonId: 'salon-1', peerId: '9', peerUsername: 'bob', iceServers: [] });
    expect(ConnexionFactice.instances).toHaveLength(1);
    pc.candidat('h3');
    const envoyes = relais.messages().filter((m) => m.type !== 'costream:page');
    expect(envoyes.map((m) => [m.type, m.salonId, (m.candidate as { candidate?: string })?.candidate ?? null])).toEqual([
      ['costream:cam-status', undefined, null],
      ['costream:offer-ready', 'temp_1', null],
      ['costream:local-ice', 'temp_1', 'h1'],
      ['costream:local-ice', 'temp_1', 'h2'],
      ['costream:local-ice', 'salon-1', 'h1'],
      ['costream:local-ice', 'salon-1', 'h2'],
      ['costream:local-ice', 'salon-1', 'h3'],
    ]);
    expect(envoyes.every((m) => m.pageId === id)).toBe(true);

    await recevoir({ type: 'costream:remote-ice', salonId: 'salon-1', candidate: { candidate: 'd1' } });
    await recevoir({ type: 'costream:remote-ice', salonId: 'temp_1', candidate: { candidate: 'vieux' } });
    await recevoir({ type: 'costream:remote-answer', salonId: 'salon-1', answer: { type: 'answer', sdp: 'r' } });
    await recevoir({ type: 'costream:remote-ice', salonId: 'salon-1', candidate: { candidate: 'd2' } });
    expect(pc.journal).toEqual(['piste cam', 'distante {"type":"answer","sdp":"r"}', 'candidat d1', 'candidat d2']);

    pc.etatIce('connected');
    expect(get(d.etatCostream)).toBe('actif');
    expect(relais.messages().at(-1)).toEqual({ type: 'costream:connected', salonId: 'salon-1', pageId: id });

    await recevoir({ type: 'costream:close', salonId: 'nimporte' });
    expect(pc.ferme).toBe(true);
    expect(piste.stop).toHaveBeenCalled();
    expect(get(d.salonInfo)).toBeNull();
    d.arreterCostream();
  });

  it('a camera switched on later renegotiates the connection', async () => {
    const { relais, recevoir, getUserMedia, d } = await charger(true);
    getUserMedia.mockRejectedValueOnce(new Error('NotReadableError'));
    await recevoir({ type: 'costream:prepare-answer', salonId: 's2', peerId: '9', peerUsername: 'bob', offer: { type: 'offer', sdp: 'o' } });
    expect(relais.messages().map((m) => m.type)).toContain('costream:answer-ready');
    expect(relais.messages().find((m) => m.type === 'costream:cam-status')).toMatchObject({ enabled: false, error: 'NotReadableError' });
    await recevoir({ type: 'costream:toggle-cam', enabled: true });
    expect(relais.messages().slice(-2).map((m) => [m.type, m.renegotiate ?? m.enabled])).toEqual([
      ['costream:offer-ready', true],
      ['costream:cam-status', true],
    ]);
    d.arreterCostream();
  });
});
