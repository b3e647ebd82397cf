import { flushSync, mount, unmount, type Component } from 'svelte';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { formeDecoupe } from '../../features/cadres';
import { definirParametresGql } from '../../features/twitch/clips-gql';
import { langueStore } from '../../base/textes';
import type { Widget } from '../../modeles/scenes/modele';
import {
  justChattingDiffusionStore,
  objectifsDiffusionStore,
  objectifsVides,
  planningDiffusionStore,
  presentationDiffusionStore,
} from '../../features/diffusion/stores';
import { etatInitial, mettreAJourCadreScene, scenesStore } from '../../features/scenes/store';
import { boiteLogoJustChatting, formaterDateLongue, formaterNombre, libelleJourPlanning, libelleTier, slugClip } from '../../modeles/overlays-communaute';
import { creerLecteurClip } from './lecteur-clip';
import LogoJustChatting from './LogoJustChatting.svelte';
import OverlayObjectifs from './OverlayObjectifs.svelte';
import OverlayPlanning from './OverlayPlanning.svelte';
import OverlayPresentation from './OverlayPresentation.svelte';
import { sansWebAnimations } from '../../test/animations';

describe('texts', () => {
  it.each([
    [null, '—'],
    [undefined, '—'],
    [999, '999'],
    [1000, '1.0K'],
    [15_449, '15.4K'],
    [2_500_000, '2.5M'],
    [0, '0'],
  ])('formaterNombre(%s) = %s', (n, attendu) => expect(formaterNombre(n)).toBe(attendu));

  it.each([
    ['2026-01-05', 'Lun 5 Jan'],
    ['2025-03-10', 'Lun 10 Mar'],
    ['2025-03-11', 'Mar 11 Mar'],
    ['2025-06-01', 'Dim 1 Jui'],
    ['2025-07-04', 'Ven 4 Jui'],
    ['2025-08-16', 'Sam 16 Aoû'],
    ['', ''],
  ])('libelleJourPlanning(%j) = %j', (date, attendu) => expect(libelleJourPlanning(date)).toBe(attendu));

  it.each([
    ['1000', 'Tier 1'],
    ['2000', 'Tier 2'],
    ['3000', 'Tier 3'],
    ['4000', null],
    [null, null],
    ['toString', null],
  ])('libelleTier(%j) = %j', (tier, attendu) => expect(libelleTier(tier)).toBe(attendu));

  it('writes long dates in the interface language', () => {
    expect(formaterDateLongue('2021-03-15T12:00:00Z', 'fr-FR')).toBe('15 mars 2021');
    expect(formaterDateLongue('2021-03-15T12:00:00Z', 'en-US')).toBe('March 15, 2021');
    expect(formaterDateLongue('', 'fr-FR')).toBe('—');
  });

  it.each([
    [{ id: 'SlugA', url: 'https://clips.twitch.tv/Autre' }, 'SlugA'],
    [{ url: 'https://clips.twitch.tv/Drole-Chat-123?filter=clips&range=7d' }, 'Drole-Chat-123'],
    [{ url: 'https://www.twitch.tv/x/clip/Slug2/' }, 'Slug2'],
    [{ title: 'sans adresse' }, null],
    [null, null],
  ])('the clip %j has the slug %s', (clip, slug) => expect(slugClip(clip)).toBe(slug));

  const camera = (champs: Partial<Widget>) => ({ id: 'c', type: 'camera', x: 180, y: 350, largeur: 640, hauteur: 360, zIndex: 100, visible: true, ...champs }) as Widget;
  it.each([
    [[camera({})], { x: 180, y: 250, largeur: 640, zIndex: 101 }],
    [[camera({ largeur: 0 })], { x: 180, y: 250, largeur: 400, zIndex: 101 }],
    [[camera({ visible: false })], null],
    [[camera({ visible: false, id: 'a' }), camera({ id: 'b', x: 10, y: 100, zIndex: 3 })], { x: 10, y: 0, largeur: 640, zIndex: 4 }],
    [[{ ...camera({}), type: 'chat' } as Widget], null],
  ])('the logo box over %j is %j', (widgets, boite) => expect(boiteLogoJustChatting(widgets)).toEqual(boite));
});

describe('clip player', () => {
  it('resolves again only when the clip changes, not at every push of the presentation', async () => {
    const resoudre = vi.fn(async (slug: string) => `https://video.example/${slug}.mp4`);
    const etats: unknown[] = [];
    const lecteur = creerLecteurClip((e) => etats.push(e), resoudre);
    const clipA = { id: 'A', title: 'Clip A' };
    lecteur.suivre(clipA);
    for (let i = 0; i < 5; i++) lecteur.suivre({ ...clipA });
    await Promise.resolve();
    await Promise.resolve();
    expect(resoudre.mock.calls).toEqual([['A']]);
    lecteur.suivre({ id: 'B', title: 'Clip B' });
    lecteur.suivre(null);
    lecteur.suivre({ url: 'https://clips.twitch.tv/C?x=1', title: 'Clip C' });
    await new Promise((r) => setTimeout(r, 0));
    expect(resoudre.mock.calls).toEqual([['A'], ['B'], ['C']]);
    // B was dropped before it resolved: it never opens.
    expect(etats).toEqual([
      { titre: 'Clip A', url: null },
      { titre: 'Clip A', url: 'https://video.example/A.mp4' },
      { titre: 'Clip B', url: null },
      { titre: '', url: null },
      { titre: 'Clip C', url: null },
      { titre: 'Clip C', url: 'https://video.example/C.mp4' },
    ]);
  });

  it('an unresolved clip opens nothing, and a clip closed on the page is not reopened by the same value', async () => {
    const etats: { url: string | null }[] = [];
    const lecteur = creerLecteurClip((e) => etats.push(e), async (slug) => (slug === 'X' ? null : 'https://v/ok.mp4'));
    lecteur.suivre({ id: 'X' });
    await new Promise((r) => setTimeout(r, 0));
    expect(etats.every((e) => e.url === null)).toBe(true);
    lecteur.suivre({ id: 'Y' });
    await new Promise((r) => setTimeout(r, 0));
    lecteur.fermer();
    lecteur.suivre({ id: 'Y' });
    await new Promise((r) => setTimeout(r, 0));
    expect(etats.at(-1)).toEqual({ titre: '', url: null });
  });
});

describe('overlays on the broadcast page', () => {
  const montes: ReturnType<typeof mount>[] = [];
  const monter = (c: Component) => {
    montes.push(mount(c, { target: document.body }));
    flushSync();
  };
  const $ = (s: string) => document.querySelector<HTMLElement>(s);
  const $$ = (s: string) => [...document.querySelectorAll<HTMLElement>(s)].map((e) => e.textContent?.replace(/\s+/g, ' ').trim());
  beforeAll(sansWebAnimations);
  beforeEach(() => langueStore.set('fr'));
  afterEach(() => {
    for (const m of montes.splice(0)) unmount(m);
    planningDiffusionStore.set(null);
    presentationDiffusionStore.set({ actif: false, streamer: null, clipEnLecture: null });
    justChattingDiffusionStore.set({ justChattingActif: false, titrePersonnalise: 'Tessaron' });
    objectifsDiffusionStore.set(objectifsVides());
    scenesStore.set(etatInitial());
  });

  const evenements = [
    { titre: 'Speedrun', date: '2025-03-10', heureDebut: '20:00', heureFin: '22:00', categorie: 'stream', image: '' },
    { titre: 'Quiz', date: '2025-03-10', heureDebut: '22:30', heureFin: '23:00', categorie: 'event', image: '' },
    { titre: 'Duo', date: '2025-03-11', heureDebut: '18:00', heureFin: '19:00', categorie: 'collab', image: '' },
  ];
  const position = { x: 60, y: 80, largeur: 600, hauteur: 720 };

  it('draws the planning in its three modes, in French, only with a position', () => {
    langueStore.set('en');
    monter(OverlayPlanning);
    planningDiffusionStore.set({ actif: true, modeAffichage: 'semaine', position, evenements });
    flushSync();
    const panneau = $('.overlay-planning')!;
    expect([panneau.style.left, panneau.style.top, panneau.style.width, panneau.style.height]).toEqual(['60px', '80px', '600px', '720px']);
    expect($$('.overlay-planning header span')).toEqual(['📆 Planning', 'Cette semaine']);
    expect($$('.groupe .jour')).toEqual(['Lun 10 Mar', 'Mar 11 Mar']);
    expect($$('.groupe .titre')).toEqual(['Speedrun', 'Quiz', 'Duo']);

    planningDiffusionStore.set({ actif: true, modeAffichage: 'jour', position, evenements: evenements.slice(0, 2) });
    flushSync();
    expect($$('.entree .titre')).toEqual(['Speedrun', 'Quiz']);
    expect($$('.vignette.emoji')).toEqual(['🎮', '🎉']);
    expect($('.entree')!.style.borderLeftColor).toBe('rgb(34, 211, 238)');

    planningDiffusionStore.set({ actif: true, modeAffichage: 'prochain', position, evenements: [evenements[2]] });
    flushSync();
    expect($$('.carte-prochain span')).toEqual(['👥', 'Mar 11 Mar', 'Duo', '18:00 – 19:00']);
    expect($$('.mode')).toEqual(['À venir']);

    planningDiffusionStore.set({ actif: true, modeAffichage: 'jour', position, evenements: [] });
    flushSync();
    expect($$('.vide')).toEqual(['Aucun événement prévu']);

    planningDiffusionStore.set({ actif: true, modeAffichage: 'jour', position: null, evenements });
    flushSync();
    expect($('.overlay-planning')).toBeNull();
  });

  const streamer = {
    login: 'zoe',
    userInfo: {
      display_name: 'Zoé',
      profile_image_url: 'https://img.example/a.png',
      description: '<b>bio</b> <img src=x onerror=alert(1)>',
      view_count: 15_449,
      created_at: '2019-05-02T10:00:00Z',
    },
    clips: [{ id: 'C1', title: 'Le saut', thumbnail_url: 'https://img.example/c.jpg', duration: 27.6, url: 'https://clips.twitch.tv/C1' }],
    liens: [
      { url: 'https://zoe.example/', label: 'Site' },
      { url: 'javascript:alert(1)', label: 'Piège' },
      { url: 'file:///etc/passwd', label: 'Fichier' },
    ],
    favori: true,
    misEnAvant: false,
    stats: { messagesTotal: 1234, sessionsCount: 1, premiereVisite: Date.UTC(2024, 0, 20, 12), estSub: true, tierSub: '2000' },
  };

  it('presents a streamer: badges, statistics, clips, links (http(s) only, without referrer) and text-only bio', () => {
    monter(OverlayPresentation);
    presentationDiffusionStore.set({ actif: true, streamer, clipEnLecture: null });
    flushSync();
    expect($$('.nom')).toEqual(['Zoé']);
    expect($$('.badge')).toEqual(['★ Favori', 'SUB Tier 2']);
    expect($$('.stat')).toEqual(['💬 1.2K messages', '🎯 1 visite', '📅 depuis 20 janvier 2024']);
    expect($('.bio')!.textContent).toBe('<b>bio</b> <img src=x onerror=alert(1)>');
    expect($('.bio img')).toBeNull();
    expect($$('.clip .duree')).toEqual(['28s']);
    const liens = [...document.querySelectorAll<HTMLAnchorElement>('.liens a')];
    expect(liens.map((a) => [a.href, a.rel])).toEqual([['https://zoe.example/', 'noopener noreferrer']]);
    expect($$('.lien-inactif')).toEqual(['↗ Piège', '↗ Fichier']);
    expect($$('.meta span')).toEqual(['👁 15.4K vues', '📅 Chaîne depuis 2 mai 2019']);
    expect(document.querySelectorAll('.particule')).toHaveLength(14);
    expect([...document.querySelectorAll<HTMLElement>('.spectateur')].map((s) => [s.style.left, s.style.width])).toEqual([
      ['8%', '42px'],
      ['18%', '36px'],
      ['30%', '48px'],
      ['42%', '40px'],
      ['55%', '45px'],
      ['67%', '38px'],
      ['78%', '44px'],
      ['90%', '35px'],
    ]);

    presentationDiffusionStore.set({ actif: true, streamer: { ...streamer, stats: { messagesTotal: 0, sessionsCount: 2, estSub: true, tierSub: '9000' } } });
    flushSync();
    expect($$('.stat')).toEqual(['🎯 2 visites']);
    expect($$('.badge')).toEqual(['★ Favori', 'SUB']);
    presentationDiffusionStore.set({ actif: true, streamer: { ...streamer, stats: { messagesTotal: 0, sessionsCount: 0 } } });
    flushSync();
    expect($('.stats')).toBeNull();
    presentationDiffusionStore.set({ actif: false, streamer });
    flushSync();
    expect($('.overlay-presentation')).toBeNull();
  });

  it('plays the presented clip, resolved by this page with the clip settings the dashboard sent', async () => {
    const envois: { adresse: string; entetes: Record<string, string>; corps: unknown }[] = [];
    vi.spyOn(console, 'log').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.stubGlobal('fetch', async (adresse: string, init: { headers: Record<string, string>; body: string }) => {
      envois.push({ adresse, entetes: init.headers, corps: JSON.parse(init.body) });
      const clip = { videoQualities: [{ quality: '720', sourceURL: 'https://cdn.example/C1.mp4' }], playbackAccessToken: { signature: 's1', value: 'v1' } };
      return { ok: true, status: 200, statusText: 'OK', json: async () => [{ data: { clip } }] };
    });
    try {
      monter(OverlayPresentation);
      presentationDiffusionStore.set({
        actif: true,
        streamer,
        clipEnLecture: { id: 'C1', title: 'Le saut', url: 'https://clips.twitch.tv/C1' },
        resolutionClip: { adresse: 'https://gql.example/gql', clientId: 'idclient' },
      });
      flushSync();
      await vi.waitFor(() => expect(document.querySelector('.lecteur-clip video')).not.toBeNull());
      expect(document.querySelector('.lecteur-clip video')!.getAttribute('src')).toBe('https://cdn.example/C1.mp4?sig=s1&token=v1');
      expect($$('.entete-clip span')).toEqual(['Le saut']);
      expect(envois.map((e) => [e.adresse, e.entetes['Client-Id']])).toEqual([['https://gql.example/gql', 'idclient']]);
      expect(envois[0].corps).toMatchObject([{ operationName: 'VideoAccessToken_Clip', variables: { slug: 'C1' } }]);
      // The same clip pushed again does not ask again; a stopped clip closes the player.
      presentationDiffusionStore.set({ actif: true, streamer, clipEnLecture: { id: 'C1', title: 'Le saut' }, resolutionClip: { adresse: 'https://gql.example/gql', clientId: 'idclient' } });
      flushSync();
      presentationDiffusionStore.set({ actif: true, streamer, clipEnLecture: null });
      flushSync();
      expect(document.querySelector('.lecteur-clip')).toBeNull();
      expect(envois).toHaveLength(1);
    } finally {
      vi.unstubAllGlobals();
      definirParametresGql({ adresse: 'https://gql.twitch.tv/gql', clientId: '' });
    }
  });

  it('shows the logo over the visible camera while Just Chatting is on', () => {
    const scene = etatInitial();
    const widgets = [{ id: 'cam', type: 'camera', titre: '', x: 180, y: 350, largeur: 640, hauteur: 360, zIndex: 100, visible: true, contenu: null }];
    scenesStore.set({ ...scene, scenes: scene.scenes.map((s, i) => (i === 0 ? { ...s, widgets } : s)) } as never);
    monter(LogoJustChatting);
    expect($('.logo-just-chatting')).toBeNull();
    justChattingDiffusionStore.set({ justChattingActif: true, titrePersonnalise: 'X' });
    flushSync();
    const logo = $('.logo-just-chatting')!;
    expect([logo.style.left, logo.style.top, logo.style.width, logo.style.zIndex]).toEqual(['180px', '250px', '640px', '101']);
    expect($('.logo-just-chatting img')!.getAttribute('src')).toBe('/logo/LogoQIVDashboardSmallSize.png');
  });

  it('draws active goals with their bar, cut to the widget frame with a stroke of at most 4', () => {
    monter(OverlayObjectifs);
    const goal = (id: string, actif: boolean) => ({
      id,
      type: 'bits',
      titre: 'Bits',
      cible: 10_000,
      unite: 'bits',
      actif,
      couleur: '#22d3ee',
      position: { x: 10, y: 80, largeur: 20, hauteur: 10 },
      valeurCourante: 4000,
      progression: 40,
    });
    objectifsDiffusionStore.set({ goals: [goal('g1', true), goal('g2', false)], encartViewers: { actif: true, position: { x: 90, y: 8, largeur: 6, hauteur: 5 }, valeur: 57 } });
    flushSync();
    expect(document.querySelectorAll('.objectif')).toHaveLength(1);
    expect($('.rempli')!.style.width).toBe('40%');
    // French digit grouping (the helper reads blanks as plain spaces).
    expect($$('.valeurs')).toEqual(['4 000 / 10 000']);
    expect($$('.encart-viewers')).toEqual(['👁 57']);
    expect($('.objectif .contenu')!.style.clipPath).toBe('');

    mettreAJourCadreScene({ actif: true, style: 'cyberpunk', strokeWidth: 12 });
    flushSync();
    const attendu = formeDecoupe({ style: 'cyberpunk', strokeWidth: 4 }, 384, 108)!;
    expect(attendu).toMatch(/^path\(/);
    expect($('.objectif .contenu')!.getAttribute('style')).toContain(attendu);
    const cadre = $('.objectif [data-id-cadre]')!;
    expect(cadre.dataset.idCadre).toBe('oo-goal-g1');
    expect([cadre.style.width, cadre.style.height]).toEqual(['384px', '108px']);
  });

  it("names a goal that kept its type's default title in the interface's language, a typed one as typed", () => {
    monter(OverlayObjectifs);
    const goal = (id: string, type: string, titre: string) => ({
      id, type, titre, cible: 10, unite: '', actif: true, couleur: '#22d3ee', position: { x: 10, y: 80, largeur: 20, hauteur: 10 }, valeurCourante: 1, progression: 10,
    });
    objectifsDiffusionStore.set({
      goals: [goal('g1', 'sub', 'Abonnés'), goal('g2', 'gift_sub', 'Subs Offerts'), goal('g3', 'sub', 'Mes abonnés')],
      encartViewers: { actif: false, position: null, valeur: 0 },
    });
    flushSync();
    expect($$('.objectif .titre')).toEqual(['Abonnés', 'Subs Offerts', 'Mes abonnés']);
    langueStore.set('en');
    flushSync();
    expect($$('.objectif .titre')).toEqual(['Subscribers', 'Gifted subs', 'Mes abonnés']);
  });
});
