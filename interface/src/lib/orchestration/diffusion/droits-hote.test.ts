// What the broadcast page asks of the host when it runs with the bridge: the host grants the broadcast
// window exactly this (src/hote/capacites.cpp, with the channels of src/hote/canaux_sync.hpp), so a page
// shown on stream can neither call the program's commands nor hear what it does not draw.
import { flushSync, mount, unmount } from 'svelte';
import { afterEach, expect, it, vi } from 'vitest';
import Diffusion from '../../../Diffusion.svelte';
import { canauxSync, type NomEvenement } from '../../base/hote';
import { PontMemoire } from '../../test/pont-memoire';
import { WebSocketFactice } from '../../test/websocket-factice';

// The page reads its role from its address when its code loads.
vi.hoisted(() => history.replaceState(null, '', '/diffusion.html?role=diffusion&wsPort=4321'));

const EMISSIONS = ['plugin:event|emit widgets:demande-snapshot'];
// The synchronisation channels are the core's declaration, the one the host grants from.
const ECOUTES: NomEvenement[] = ['widgets:update', 'vellimo:animation', ...canauxSync];

afterEach(() => {
  PontMemoire.retirer();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  WebSocketFactice.instances = [];
});

it('asks the host only for the dashboard snapshot and hears only the events it draws', async () => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.stubGlobal('WebSocket', WebSocketFactice);
  const pont = new PontMemoire().installer();
  const monte = mount(Diffusion, { target: document.body });
  flushSync();
  // The page draws what the dashboard pushes: a scene, the overlays and a mascot animation.
  for (const socket of WebSocketFactice.instances) socket.ouvrir();
  const etat = WebSocketFactice.instances.find((s) => s.url.endsWith('/etat'));
  expect(etat).toBeDefined();
  etat!.recevoir({ widgets: [{ id: 'w', type: 'chat', x: 0, y: 0, largeur: 100, hauteur: 100, visible: true }], version: 1 });
  etat!.recevoir({ overlays: { ecranAttente: { actif: true }, planning: { visible: true }, justChatting: { justChattingActif: true } } });
  pont.recevoir('vellimo:animation', { animation: 'salut' });
  await vi.waitFor(() => expect(pont.commandes()).toContain('plugin:event|emit'));
  flushSync();

  expect([...new Set(pont.appels.map((a) => `${a.cmd} ${a.args.event ?? ''}`.trim()))]).toEqual(EMISSIONS);
  expect(pont.evenementsEcoutes().sort()).toEqual([...ECOUTES].sort());
  await unmount(monte);
});
