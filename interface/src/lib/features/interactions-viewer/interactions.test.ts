import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ClipTwitch } from '../../base/hote';
import { ParametresMemoire } from '../../test/parametres-memoire';

vi.mock('../../base/parametres-ui', async (o) => (await import('../../test/parametres-simules')).simuler(await o()));
const { banc } = await import('../../test/parametres-simules');

const K = await import('../communaute/clips-bienvenue');
const G = await import('../twitch/clips-gql');
const B = await import('./bandeau');
const { chatMessages } = await import('../chat/store');

// The overlay queue's cooldowns belong to the page: each case starts an hour after the last one.
let heure = 0;
beforeEach(() => {
  banc.fichier = new ParametresMemoire();
  vi.useFakeTimers({ now: Date.parse('2026-12-16T20:00:00Z') + heure++ * 3_600_000 });
  K.clipConfig.set(K.configClipDefaut());
  K.clipsViewers.set({});
  K.arreterClip();
  B.reinitialiserInteractionLive();
  chatMessages.set([]);
});
afterEach(() => {
  vi.runAllTimers();
  vi.useRealTimers();
});

describe('clip settings on load', () => {
  it.each([
    ['v1 muted: sound and every trigger back on', { version: 1, sonActive: false, declencheurSub: false, cooldownGlobal: 5 }, { sonActive: true, declencheurSub: true, version: 2, cooldownParViewer: 300 }],
    ['v2 muted stays muted', { version: 2, sonActive: false, declencheurSub: false, cooldownParViewer: 30 }, { sonActive: false, declencheurSub: false, cooldownParViewer: 30 }],
    ['v2 without the banner flag gets it on', { version: 2, position: { x: 70 } }, { bandeauPremierMessageActif: true, position: { x: 70, y: 25, largeur: 50, hauteur: 50 } }],
  ])('%s', async (_nom, stocke, attendu) => {
    banc.fichier = new ParametresMemoire({ 'clip-bienvenue-config': stocke });
    await K.chargerConfigClip();
    expect(get(K.clipConfig)).toMatchObject(attendu);
    expect(get(K.clipConfig)).not.toHaveProperty('cooldownGlobal');
  });

  it('takes the clip-address endpoint and client identifier from the settings file', async () => {
    banc.fichier = new ParametresMemoire({ 'clips-gql-adresse': 'https://gql.exemple.test/gql', 'clips-gql-client-id': ' abc123 ' });
    await K.chargerConfigClip();
    expect(G.parametresGql).toEqual({ adresse: 'https://gql.exemple.test/gql', clientId: 'abc123' });
    G.definirParametresGql({ adresse: 'https://gql.twitch.tv/gql', clientId: '' });
  });

  it('drops assignments without a clip at start', async () => {
    banc.fichier = new ParametresMemoire({
      'clip-bienvenue-viewers': { twitch: { '1': { actif: true, clip: null }, '2': { actif: true, clip: { url: 'abc' } } } },
    });
    await K.chargerConfigClip();
    expect(Object.keys(K.listerConfigsPlateforme('twitch'))).toEqual(['2']);
    expect(K.compterConfigsActives('twitch')).toBe(1);
  });
});

// A clip as Helix lists it (the core's record), with what a case changes.
const clip = (champs: Partial<ClipTwitch>): ClipTwitch => ({
  id: 'x',
  url: 'https://clips.twitch.tv/x',
  title: '',
  duration: 0,
  thumbnail_url: '',
  created_at: '2026-01-01T00:00:00Z',
  ...champs,
});

describe('clip normalising', () => {
  it.each([
    [clip({ id: 'a', title: 'T' }), null, { url: 'a', duree: 10000, titre: 'T', thumbnail: null, videoUrl: null }],
    [clip({ id: 'b', duration: 75 }), null, { duree: 60000, titre: 'Clip' }],
    [
      clip({ id: 'c', duration: 27.6, thumbnail_url: 'https://clips-media/x-preview-480x272.jpg' }),
      null,
      { duree: 27600, thumbnail: 'https://clips-media/x-preview-480x272.jpg', videoUrl: 'https://clips-media/x.mp4' },
    ],
    [clip({ id: 'd', thumbnail_url: 'https://clips-media/x-social.jpg' }), null, { videoUrl: null }],
    [clip({ id: 'e' }), 'https://given.mp4', { videoUrl: 'https://given.mp4' }],
  ])('%j', (donne, video, attendu) => expect(K.normaliserClipTwitch(donne, video)).toMatchObject(attendu));
});

function gqlFaux(reponses: Array<{ status: number; corps?: unknown }>) {
  const envois: { adresse: string; entetes: Record<string, string>; corps: unknown }[] = [];
  const envoyer: import('../twitch/clips-gql').EnvoiGql = async (adresse, entetes, corps) => {
    envois.push({ adresse, entetes, corps: JSON.parse(corps) });
    const r = reponses.shift() ?? { status: 500 };
    return { ok: r.status < 300, status: r.status, statusText: 'x', json: async () => r.corps };
  };
  return { envois, envoyer };
}
const reponseClip = (qualites: { quality: string; sourceURL: string }[]) => [
  { data: { clip: { videoQualities: qualites, playbackAccessToken: { signature: 'SIG', value: '{"a":1}' } } } },
];

describe('GraphQL clip address', () => {
  beforeEach(() => G.definirParametresGql({ adresse: 'https://gql.example/gql', clientId: 'abc123' }));

  it('falls back to the inline request after an HTTP 400, with no token attached', async () => {
    const { envois, envoyer } = gqlFaux([{ status: 400 }, { status: 200, corps: reponseClip([{ quality: '720', sourceURL: 'https://v/a.mp4?sig=old&x=1' }]) }]);
    const url = await G.fetchClipMp4Url('MonSlug', envoyer);
    expect(url).toBe('https://v/a.mp4?sig=SIG&x=1&token=%7B%22a%22%3A1%7D');
    expect(envois).toHaveLength(2);
    expect(envois[0]!.entetes).toEqual({ 'Client-Id': 'abc123', 'Content-Type': 'application/json' });
    expect(envois[0]!.corps).toMatchObject([{ operationName: 'VideoAccessToken_Clip', variables: { slug: 'MonSlug' }, extensions: { persistedQuery: { version: 1 } } }]);
    expect((envois[1]!.corps as [{ query: string }])[0].query).toContain('clip(slug: $slug)');
  });

  it.each([
    [[{ quality: '480', sourceURL: 'https://v/480.mp4' }, { quality: '720', sourceURL: 'https://v/720.mp4' }], 'https://v/720.mp4'],
    [[{ quality: '480', sourceURL: 'https://v/480.mp4' }, { quality: '360', sourceURL: 'https://v/360.mp4' }], 'https://v/480.mp4'],
    [[{ quality: '1080', sourceURL: 'http://v/1080.mp4' }], null],
  ])('picks the quality (%#)', async (qualites, attendu) => {
    const { envoyer } = gqlFaux([{ status: 200, corps: reponseClip(qualites) }, { status: 200, corps: reponseClip(qualites) }]);
    const url = await G.fetchClipMp4Url('s', envoyer);
    expect(url && url.split('?')[0]).toBe(attendu);
  });

  it('sends nothing without a Client-Id, and never logs the signed query', async () => {
    const journal = vi.spyOn(console, 'log');
    const { envois, envoyer } = gqlFaux([{ status: 200, corps: reponseClip([{ quality: '720', sourceURL: 'https://v/a.mp4' }]) }]);
    await G.fetchClipMp4Url('s', envoyer);
    expect(journal.mock.calls.flat().join(' ')).not.toContain('SIG');
    G.definirParametresGql({ clientId: '' });
    expect(await G.fetchClipMp4Url('s', envoyer)).toBeNull();
    expect(envois).toHaveLength(1);
  });
});

describe('first messages', () => {
  const message = (n: number, champs: Partial<import('../chat/store').MessageChat> = {}) => ({
    id: `m${n}`, user_id: `u${n}`, login: `v${n}`, display_name: `V${n}`, texte: `bonjour ${n}`, ...champs,
  });
  const lot = (...messages: ReturnType<typeof message>[]) => {
    chatMessages.update((l) => [...l, ...messages]);
    vi.advanceTimersByTime(50);
  };

  it('greets a viewer once, banner first and the clip behind it, with the resolved address kept in memory only', async () => {
    K.clipsViewers.set({ twitch: { u1: { actif: true, clip: { url: 'slug1', type: 'twitch', duree: 20000, titre: 'T', thumbnail: null, videoUrl: null } } } });
    let resolutions = 0;
    const resoudre = async () => (resolutions++, 'https://v/c.mp4?sig=S');
    B.demarrerInteractionLive();
    lot(message(1));
    expect(get(B.messageBandeau)).toMatchObject({ displayName: 'V1', message: 'bonjour 1' });
    // The watcher fires the clip with the page's resolver; the same first message, fired by hand here,
    // shows the order and the memory of the address.
    expect(await K.declencherClipPremierMessage({ userId: 'u1', displayName: 'V1' }, resoudre)).toBe(true);
    expect(await K.declencherClipPremierMessage({ userId: 'u1', displayName: 'V1' }, resoudre)).toBe(false);
    expect(resolutions).toBe(1);
    expect(JSON.stringify(banc.fichier.enregistre.get('clip-bienvenue-viewers') ?? {})).not.toContain('sig=');
    lot(message(2, { id: 'm2b', user_id: 'u1' }));
    expect(get(B.messageBandeau)?.displayName).toBe('V1');
  });

  it.each([
    ['a bot', { display_name: 'Nightbot' }, true, false],
    ['a "!" message', { texte: '!song' }, true, false],
    ['clips switched off', {}, false, false],
  ])('%s: no banner', (_nom, champs, marque, banniere) => {
    if (_nom === 'clips switched off') K.clipConfig.set({ ...K.configClipDefaut(), actif: false });
    B.demarrerInteractionLive();
    lot(message(1, champs));
    expect(get(B.messageBandeau) !== null).toBe(banniere);
    K.clipConfig.set(K.configClipDefaut());
    lot(message(2, { id: 'm1b', user_id: 'u1', texte: 'encore' }));
    // Marked as seen unless clips were off: then the second message is the first one greeted.
    expect(get(B.messageBandeau) !== null).toBe(!marque);
  });

  it('two first messages within 50 ms both get their banner, one after the other', () => {
    B.demarrerInteractionLive();
    chatMessages.set([message(1)]);
    vi.advanceTimersByTime(20);
    chatMessages.set([message(1), message(2)]);
    vi.advanceTimersByTime(50);
    expect(get(B.messageBandeau)?.displayName).toBe('V1');
    vi.advanceTimersByTime(8000 + 300);
    expect(get(B.messageBandeau)?.displayName).toBe('V2');
  });

  it('a chat busier than one message every 50 ms still greets its newcomers, 50 ms after they speak', () => {
    B.demarrerInteractionLive();
    const liste = [message(1, { user_id: 'habitue', display_name: 'Habitue' })];
    chatMessages.set([...liste]);
    vi.advanceTimersByTime(50);
    expect(get(B.messageBandeau)?.displayName).toBe('Habitue');
    vi.advanceTimersByTime(8000 + 300);
    for (let i = 2; i <= 40; i++) {
      liste.push(message(i, i === 10 ? { display_name: 'Nouveau' } : { user_id: 'habitue', display_name: 'Habitue' }));
      chatMessages.set([...liste]);
      vi.advanceTimersByTime(20);
      if (i === 12) expect(get(B.messageBandeau)?.displayName).toBe('Nouveau');
    }
  });

  it.each([
    [{ version: 2, actif: false }, { version: 3, actif: false, cooldownParViewer: 60 }],
    [{ version: 1, actif: false, cooldownParViewer: 5 }, { version: 3, actif: true, cooldownParViewer: 60 }],
  ])('banner settings %j load migrated', async (stocke, attendu) => {
    banc.fichier = new ParametresMemoire({ 'bandeau-premier-message-config': stocke });
    await B.chargerConfigBandeau();
    expect(get(B.bandeauPremierConfig)).toMatchObject(attendu);
  });

  it('the test clip skips the cooldown but a viewer clip refused names the reason', () => {
    expect(K.declencherClip('manuel', 'TestStreamer')).toBe(true);
    vi.advanceTimersByTime(10300);
    expect(K.declencherClip('manuel', 'TestStreamer')).toBe(true);
    vi.advanceTimersByTime(10300);
    expect(K.declencherClip('premier-message', 'X', { userId: 'u9' })).toBe(true);
    vi.advanceTimersByTime(10300);
    expect(K.declencherClip('premier-message', 'X', { userId: 'u9' })).toBe(false);
    expect(K.derniereRaisonRefus).toBe('cooldown');
  });
});

describe('placing frame', () => {
  const P = { x: 25, y: 25, largeur: 50, hauteur: 50 };
  it.each([
    ['moved right by 192 px at scale 0.5', 192, 0, 0.5, 'deplacer', { x: 45, y: 25 }],
    ['moved past the right edge stops at 100 − width', 5000, 0, 1, 'deplacer', { x: 50 }],
    ['moved past the top stops at 0', 0, -5000, 1, 'deplacer', { y: 0 }],
    ['resized below 10 % stops at 10 %', -5000, -5000, 1, 'redimensionner', { largeur: 10, hauteur: 10 }],
    ['resized past the edge stops at 100 − x', 5000, 0, 1, 'redimensionner', { largeur: 75 }],
    ['a zero scale counts as 1', 19.2, 0, 0, 'deplacer', { x: 26 }],
  ] as const)('%s', (_nom, dx, dy, echelle, mode, attendu) => {
    expect(K.deplacerPosition(P, dx, dy, echelle, mode)).toMatchObject(attendu);
  });
});

describe('automatic assignment', () => {
  it('gives each viewer their first clip, counts those without and the failures, and saves no signed address', async () => {
    const progres: string[] = [];
    const bilan = await K.attribuerClipsAutomatiques(
      'twitch',
      [{ user_id: '1', display_name: 'Alice' }, { user_id: '2', user_name: 'bob' }, { user_id: '3' }],
      (p, t, nom) => progres.push(`${p}/${t} ${nom}`),
      {
        clips: async (id) => {
          if (id === '3') throw new Error('rate_limite');
          return id === '1' ? [clip({ id: 'SlugA', title: 'Super', duration: 12 })] : [];
        },
        resoudre: async () => 'https://v/a.mp4?sig=S&token=T',
        attendre: async () => undefined,
      },
    );
    expect(bilan).toEqual({ succes: 1, echecs: 1, sansClip: 1 });
    expect(progres).toEqual(['1/3 Alice', '2/3 bob', '3/3 3']);
    expect(K.chargerConfigViewer('twitch', '1')).toMatchObject({ actif: true, display_name: 'Alice', clip: { url: 'SlugA', duree: 12000, videoUrl: null } });
    expect(JSON.stringify(banc.fichier.enregistre.get('clip-bienvenue-viewers'))).not.toContain('sig=');
  });

  it.each([
    ['the streamer first when not a follower', { broadcaster_id: '9', login: 'moi' }, ['9 moi moi', '1 Alice alice', '2 Bob bob']],
    ['the streamer once when already a follower', { broadcaster_id: '2', login: 'bob' }, ['1 Alice alice', '2 Bob bob']],
    ['followers only without the account', null, ['1 Alice alice', '2 Bob bob']],
    ['placeholder names without a login', { broadcaster_id: '9', login: '' }, ['9 Streamer streamer', '1 Alice alice', '2 Bob bob']],
  ])('lists the viewers to serve: %s', (_cas, streamer, attendu) => {
    const followers = [
      { user_id: '1', user_login: 'alice', user_name: 'Alice', followed_at: '' },
      { user_id: '2', user_login: 'bob', user_name: 'Bob', followed_at: '' },
    ];
    expect(K.viewersPourAttribution(followers, streamer).map((v) => `${v.user_id} ${v.display_name} ${v.user_name}`)).toEqual(attendu);
  });
});
