import { get, writable } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { chatConnecte, chatMessages } from '../../features/chat/store';
import { evenementCourant } from '../../features/diffusion/interactions';
import { configPresentation, enregistrerPresence, presenceViewersStore, streamersPresentation } from '../../features/presentation/store';
import { urlBaseMedias } from '../../features/medias/store';
import { langueStore } from '../../base/textes';
import { formatDateStore } from '../../features/preferences/store';
import { deplacerWidget, ajouterWidget, etatInitial, scenesStore } from '../../features/scenes/store';
import { PontMemoire } from '../../test/pont-memoire';
import { creerSyncDiffusion } from './canal';
import { arreterSyncChat, demarrerSyncChat } from './chat';
import { creerLimiteur } from '../../base/limiteur';
import { arreterSyncOverlays, demarrerSyncOverlays, pousserOverlays } from './overlays';
import { arreterSyncDashboard, demarrerSyncDashboard, ouvrirFenetreDiffusion } from './snapshot';

let pont: PontMemoire;
let heure = Date.UTC(2030, 0, 1);
beforeEach(() => {
  vi.useFakeTimers();
  // The senders are modules of the page, with their last send time: each test starts an hour later.
  vi.setSystemTime((heure += 3_600_000));
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  pont = new PontMemoire().installer();
});
afterEach(() => {
  arreterSyncDashboard();
  arreterSyncOverlays();
  arreterSyncChat();
  PontMemoire.retirer();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const appels = (cmd: string) => pont.appels.filter((a) => a.cmd === cmd);
const temps = () => Date.now();

describe('throttle', () => {
  const rafale = (n: number, ecartMs: number) => {
    const depart = temps();
    let etat = 0;
    const envois: { t: number; etat: number }[] = [];
    const l = creerLimiteur(33, () => envois.push({ t: temps() - depart, etat }));
    for (let i = 1; i <= n; i++) {
      etat = i;
      l.demander();
      if (i < n) vi.advanceTimersByTime(ecartMs);
    }
    vi.advanceTimersByTime(1000);
    return envois;
  };

  it('changes within one period: sent at once, then once at 33 ms with the last state', () => {
    expect(rafale(7, 5)).toEqual([
      { t: 0, etat: 1 },
      { t: 33, etat: 7 },
    ]);
  });

  it('ten changes 5 ms apart: at most one send per 33 ms, the last one carrying the final state', () => {
    // The burst lasts 45 ms, longer than one period: the changes after the 33 ms send go out at 66 ms.
    expect(rafale(10, 5)).toEqual([
      { t: 0, etat: 1 },
      { t: 33, etat: 7 },
      { t: 66, etat: 10 },
    ]);
  });
});

describe('scene snapshot', () => {
  it('a drag sends at most one snapshot per 33 ms, the trailing one with the last position', async () => {
    scenesStore.set(etatInitial());
    ajouterWidget('vide', { x: 0, y: 0 });
    const id = get(scenesStore).scenes[0].widgets[0].id;
    demarrerSyncDashboard();
    pont.appels.length = 0;
    for (let x = 1; x <= 10; x++) {
      deplacerWidget(id, x * 10, 0);
      vi.advanceTimersByTime(5);
    }
    vi.advanceTimersByTime(100);
    const pousses = appels('pousser_snapshot_diffusion');
    // The start sent one just before: the moves go out at 33 and 66 ms.
    expect(pousses.map((p) => (p.args.snapshot as { widgets: { x: number }[] }).widgets[0].x)).toEqual([70, 100]);
    const dernier = pousses.at(-1)!.args.snapshot as { widgets: { x: number }[] };
    expect(dernier.widgets[0].x).toBe(100);
    expect(appels('plugin:event|emit').filter((a) => a.args.event === 'widgets:update')).toHaveLength(pousses.length);
  });

  it('answers a snapshot request at once, repeats 500 ms after start, and re-sends when the media base arrives', () => {
    urlBaseMedias.set(null);
    demarrerSyncDashboard();
    pont.appels.length = 0;
    pont.recevoir('widgets:demande-snapshot', null);
    expect(appels('pousser_snapshot_diffusion')).toHaveLength(1);
    vi.advanceTimersByTime(500);
    expect(appels('pousser_snapshot_diffusion')).toHaveLength(2);
    urlBaseMedias.set('http://127.0.0.1:4321/medias');
    expect(appels('pousser_snapshot_diffusion')).toHaveLength(3);
    arreterSyncDashboard();
    expect(pont.nombreEcouteurs('widgets:demande-snapshot')).toBe(0);
  });

  it('opening the broadcast window sends a snapshot 1500 ms after the command succeeds', async () => {
    await ouvrirFenetreDiffusion();
    expect(pont.commandes()).toEqual(['ouvrir_fenetre_diffusion']);
    vi.advanceTimersByTime(1499);
    expect(appels('pousser_snapshot_diffusion')).toHaveLength(0);
    vi.advanceTimersByTime(1);
    expect(appels('pousser_snapshot_diffusion')).toHaveLength(1);
  });
});

describe('overlays push', () => {
  it('a push asked while one is in flight is sent when it settles, with the state of that moment', async () => {
    const reponses: (() => void)[] = [];
    pont.reponses.pousser_overlays_diffusion = () => new Promise<null>((r) => reponses.push(() => r(null)));
    evenementCourant.set({ type: 'follower', pseudo: 'Zoé' });
    pousserOverlays();
    evenementCourant.set(null);
    pousserOverlays();
    pousserOverlays();
    expect(appels('pousser_overlays_diffusion')).toHaveLength(1);
    reponses.shift()!();
    await vi.advanceTimersByTimeAsync(0);
    const envoyes = appels('pousser_overlays_diffusion');
    expect(envoyes).toHaveLength(2);
    expect((envoyes[0].args.overlays as { clip: { evenement: unknown } }).clip.evenement).toEqual({ type: 'follower', pseudo: 'Zoé' });
    expect((envoyes[1].args.overlays as { clip: { evenement: unknown } }).clip.evenement).toBeNull();
    reponses.shift()!();
    await vi.advanceTimersByTimeAsync(0);
    expect(appels('pousser_overlays_diffusion')).toHaveLength(2);
  });

  it('pushes at start, then at most every 100 ms while its sources change; the value has its eleven members', async () => {
    demarrerSyncOverlays();
    await vi.advanceTimersByTimeAsync(0);
    const premier = appels('pousser_overlays_diffusion');
    expect(premier).toHaveLength(1);
    expect(Object.keys(premier[0].args.overlays as object)).toEqual([
      'clip', 'bandeau', 'commande', 'pad', 'ecranAttente', 'planning', 'presentation', 'justChatting', 'objectifs', 'speedrun',
      'interface',
    ]);
    for (let i = 0; i < 20; i++) {
      evenementCourant.set({ type: 'sub', pseudo: `v${i}` });
      await vi.advanceTimersByTimeAsync(10);
    }
    await vi.advanceTimersByTimeAsync(200);
    const envoyes = appels('pousser_overlays_diffusion');
    expect(envoyes.length).toBeLessThanOrEqual(1 + 3);
    expect((envoyes.at(-1)!.args.overlays as { clip: { evenement: { pseudo: string } } }).clip.evenement.pseudo).toBe('v19');
    evenementCourant.set(null);
  });
  it("resends on a chat message only when it changes the presented streamer's figures", async () => {
    presenceViewersStore.set({});
    streamersPresentation.set([
      { id: 's1', login: 'zoe', userId: '42', favori: false, misEnAvant: false, notes: '', liens: [], userInfo: null, clips: [], derniereMajInfo: null },
    ]);
    configPresentation.update((c) => ({ ...c, streamerActifId: 's1' }));
    demarrerSyncOverlays();
    await vi.advanceTimersByTimeAsync(200);
    const avant = appels('pousser_overlays_diffusion').length;
    for (let i = 0; i < 30; i++) {
      enregistrerPresence({ plateforme: 'twitch', user_id: `v${i}`, login: `v${i}`, display_name: `V${i}`, timestamp: temps() });
      await vi.advanceTimersByTimeAsync(40);
    }
    await vi.advanceTimersByTimeAsync(200);
    expect(appels('pousser_overlays_diffusion')).toHaveLength(avant);

    enregistrerPresence({ plateforme: 'twitch', user_id: '42', login: 'zoe', display_name: 'Zoe', timestamp: temps() });
    await vi.advanceTimersByTimeAsync(200);
    const envoyes = appels('pousser_overlays_diffusion');
    expect(envoyes).toHaveLength(avant + 1);
    const presentation = envoyes.at(-1)!.args.overlays as { presentation: { streamer: { stats: { messagesTotal: number } } } };
    expect(presentation.presentation.streamer.stats.messagesTotal).toBe(1);
    configPresentation.update((c) => ({ ...c, streamerActifId: null }));
    streamersPresentation.set([]);
  });
});

describe('interface push', () => {
  it("hands the dashboard's language and date format to the overlay pages, again at each change of either", async () => {
    langueStore.set('fr');
    formatDateStore.set('compact');
    demarrerSyncOverlays();
    await vi.advanceTimersByTimeAsync(0);
    const derniere = () => appels('pousser_overlays_diffusion').at(-1)!.args.overlays as { interface: unknown };
    expect(derniere().interface).toEqual({ langue: 'fr', formatDate: 'compact' });
    langueStore.set('en');
    await vi.advanceTimersByTimeAsync(200);
    expect(derniere().interface).toEqual({ langue: 'en', formatDate: 'compact' });
    formatDateStore.set('complet');
    await vi.advanceTimersByTimeAsync(200);
    expect(derniere().interface).toEqual({ langue: 'en', formatDate: 'complet' });
  });
});

describe('chat push', () => {
  it('the connection flag is pushed at once even right after a messages push', () => {
    chatMessages.set([]);
    chatConnecte.set(false);
    demarrerSyncChat();
    pont.appels.length = 0;
    chatMessages.set([{ texte: 'a' }]);
    vi.advanceTimersByTime(10);
    chatMessages.set([{ texte: 'a' }, { texte: 'b' }]);
    expect(appels('pousser_chat_diffusion')).toHaveLength(1);
    chatConnecte.set(true);
    expect(appels('pousser_chat_diffusion')).toHaveLength(2);
    expect(appels('pousser_chat_diffusion')[1].args.chat).toMatchObject({ connecte: true });
  });
});

describe('channel', () => {
  it('dashboard half: emits at every change and once more 500 ms after start', async () => {
    const source = writable<{ n: number } | null>({ n: 1 });
    const sync = creerSyncDiffusion({ canal: 'planning:sync', storeDiffusion: writable(null), storesSource: [source], estDiffusion: false });
    await sync.demarrer();
    source.set({ n: 2 });
    vi.advanceTimersByTime(500);
    const emis = appels('plugin:event|emit').map((a) => a.args);
    expect(emis).toEqual([
      { event: 'planning:sync', payload: { n: 1 } },
      { event: 'planning:sync', payload: { n: 2 } },
      { event: 'planning:sync', payload: { n: 2 } },
    ]);
    sync.arreter();
    source.set({ n: 3 });
    expect(appels('plugin:event|emit')).toHaveLength(3);
  });

  it.each([
    [true, { a: 1 }],
    [false, null],
  ])('broadcast half with guard %s: an event without payload gives %j', async (guardPayload, attendu) => {
    const store = writable<unknown>({ a: 1 });
    const sync = creerSyncDiffusion({ canal: 'planning:sync', storeDiffusion: store, storesSource: [], guardPayload, estDiffusion: true });
    await sync.demarrer();
    pont.recevoir('planning:sync', null);
    expect(get(store)).toEqual(attendu);
    pont.recevoir('planning:sync', { b: 2 });
    expect(get(store)).toEqual({ b: 2 });
    expect(pont.commandes()).toEqual([]);
    sync.arreter();
    expect(pont.nombreEcouteurs('planning:sync')).toBe(0);
  });

  it('broadcast half without host events: nothing breaks', async () => {
    PontMemoire.retirer();
    const sync = creerSyncDiffusion({ canal: 'planning:sync', storeDiffusion: writable(null), storesSource: [], estDiffusion: true });
    await expect(sync.demarrer()).resolves.toBeUndefined();
  });
});

describe('on the broadcast page', () => {
  it('every dashboard half does nothing', async () => {
    vi.resetModules();
    history.replaceState(null, '', '/diffusion.html?role=diffusion&wsPort=1');
    try {
      const snapshot = await import('./snapshot');
      const overlays = await import('./overlays');
      const chat = await import('./chat');
      const input = await import('./input-viewer');
      snapshot.demarrerSyncDashboard();
      snapshot.pousserSnapshotMaintenant();
      overlays.demarrerSyncOverlays();
      overlays.pousserOverlays();
      chat.demarrerSyncChat();
      chat.pousserChat();
      input.demarrerSyncInputViewer();
      input.pousserInputViewer();
      vi.advanceTimersByTime(2000);
      expect(pont.commandes()).toEqual([]);
    } finally {
      history.replaceState(null, '', '/');
      vi.resetModules();
    }
  });
});
