import { flushSync, mount, unmount } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import PanelCommunaute from './PanelCommunaute.svelte';
import PanelObjectifs from '../objectifs/PanelObjectifs.svelte';
import Planning from '../planning/Planning.svelte';
import { clipTwitch, infosUtilisateur, subscription } from '../../test/enregistrements';
import { PontMemoire } from '../../test/pont-memoire';
import { follower, plage } from '../../test/store-communaute';
import * as C from './store';
import * as O from '../objectifs/store';
import * as P from '../planning/store';
import { twitchConnecte, twitchScopesManquants } from '../twitch';
import { formaterCompte, rechercherFollowers } from '../presentation/recherche';

// IntersectionObserver as a test drives it: the list's marker is "seen" when the test says so.
const observes: { rappel: IntersectionObserverCallback; options?: IntersectionObserverInit; cibles: Element[] }[] = [];
class ObservateurFactice {
  cibles: Element[] = [];
  constructor(
    public rappel: IntersectionObserverCallback,
    public options?: IntersectionObserverInit,
  ) {
    observes.push(this);
  }
  observe(e: Element) {
    this.cibles.push(e);
  }
  disconnect() {
    const i = observes.indexOf(this);
    if (i >= 0) observes.splice(i, 1);
  }
}
const voirMarqueur = () => {
  for (const o of [...observes]) o.rappel(o.cibles.map((target) => ({ isIntersecting: true, target })) as never, o as never);
  flushSync();
};

let carte: ReturnType<typeof mount> | null = null;
let pont: PontMemoire;
beforeEach(() => {
  vi.stubGlobal('IntersectionObserver', ObservateurFactice);
  pont = new PontMemoire().installer();
  twitchConnecte.set(true);
  twitchScopesManquants.set([]);
});
afterEach(async () => {
  if (carte) await unmount(carte);
  carte = null;
  PontMemoire.retirer();
  vi.unstubAllGlobals();
  document.body.innerHTML = '';
  for (const s of [C.followers, C.subscriptions, C.bannis, C.moderateurs, C.vips]) s.set([]);
});

const $ = (s: string) => document.querySelector<HTMLElement>(s);
const $$ = (s: string) => [...document.querySelectorAll<HTMLElement>(s)];
const cliquer = (e: Element | null) => {
  (e as HTMLElement).click();
  flushSync();
};
const saisir = (e: Element | null, valeur: string) => {
  const champ = e as HTMLInputElement;
  champ.value = valeur;
  champ.dispatchEvent(new Event('input', { bubbles: true }));
  flushSync();
};

describe('community card', () => {
  const monter = () => {
    carte = mount(PanelCommunaute, { target: document.body });
    flushSync();
  };

  it('shows 50 followers, then 50 more each time the end comes near; a search by login restarts at 50', () => {
    C.followers.set(plage(1, 120).map(follower));
    monter();
    expect($$('[data-contenu=followers] .entree')).toHaveLength(50);
    expect($('.marqueur')!.textContent).toContain('50 / 120');
    expect(observes[0].options?.rootMargin).toBe('200px');
    voirMarqueur();
    voirMarqueur();
    expect($$('[data-contenu=followers] .entree')).toHaveLength(120);
    expect($('.marqueur')).toBeNull();
    saisir($('.recherche'), 'OWER1');
    // follower1, follower10…19, follower100…119: 32 logins hold "ower1".
    expect($$('[data-contenu=followers] .entree')).toHaveLength(32);
    expect($('[data-onglet=followers]')!.textContent).toContain('(120)');
  });

  it('signed out, asks to connect Twitch instead of showing the empty lists as zeros', async () => {
    twitchConnecte.set(false);
    monter();
    expect($('[data-communaute=connecter-twitch] p')!.textContent).toBe('Connect Twitch to see your viewers, followers and subscribers.');
    expect($('[data-chiffre=followers]')).toBeNull();
    expect($('.onglets')).toBeNull();
    cliquer($('[data-communaute=connecter-twitch] [data-action=connecter-twitch]'));
    const { cartesOuvertes } = await import('../../base/registre-cartes');
    let ouvertes: string[] = [];
    cartesOuvertes.subscribe((c) => (ouvertes = [...c.keys()]))();
    expect(ouvertes).toContain('connexions-twitch');
    twitchConnecte.set(true);
    flushSync();
    expect($('[data-communaute=connecter-twitch]')).toBeNull();
    expect($('[data-chiffre=followers] strong')!.textContent).toBe('0');
  });

  it('subscribers by tier, the unknown tier counted but in no section, gifts named', () => {
    C.subscriptions.set([
      subscription({ user_id: 'a', user_login: 'a', user_name: 'A', tier: '1000', is_gift: true, gifter_name: 'Lina' }),
      subscription({ user_id: 'b', user_login: 'b', user_name: 'B', tier: '3000' }),
      subscription({ user_id: 'c', user_login: 'c', user_name: 'C', tier: '4000' }),
    ]);
    C.followers.set([{ ...follower(1), user_id: 'c' }]);
    monter();
    expect($('[data-chiffre=followers]')).not.toBeNull();
    const badge = $('[data-user=c] .badge.tier')!;
    expect([badge.textContent, badge.title]).toEqual(['T1', 'Subscriber']);
    cliquer($('[data-onglet=subs]'));
    expect($$('.section-tier').map((s) => s.dataset.tier)).toEqual(['3000', '1000']);
    expect($('[data-onglet=subs]')!.textContent).toContain('(3)');
    expect($('.badge.cadeau')!.textContent).toBe('🎁 Lina');
  });

  it.each(['', '0', '-5', '2000000', '1.5'])('the time-out dialog refuses %j: confirm stays disabled', (saisie) => {
    C.followers.set([follower(1)]);
    monter();
    cliquer($('[data-user=f1] [data-action=timeout]'));
    expect(($('.duree') as HTMLInputElement).value).toBe('600');
    saisir($('.duree'), saisie);
    const confirmer = $('.confirmer') as HTMLButtonElement;
    expect(confirmer.disabled).toBe(true);
    cliquer(confirmer);
    expect(pont.commandes()).not.toContain('twitch_bannir_utilisateur');
  });

  it('a preset makes it valid; a ban has no duration field; missing scopes hide every action', () => {
    C.followers.set([follower(1)]);
    monter();
    cliquer($('[data-user=f1] [data-action=timeout]'));
    saisir($('.duree'), '');
    cliquer($$('.presets button').find((b) => b.textContent === '1h')!);
    expect([($('.duree') as HTMLInputElement).value, ($('.confirmer') as HTMLButtonElement).disabled]).toEqual(['3600', false]);
    cliquer($('.annuler'));
    cliquer($('[data-user=f1] [data-action=ban]'));
    expect([$('.duree'), ($('.confirmer') as HTMLButtonElement).disabled]).toEqual([null, false]);
    // The dialog takes the focus: Escape closes it at once.
    document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    flushSync();
    expect($('.dialogue')).toBeNull();
    twitchScopesManquants.set(['moderator:read:vips']);
    flushSync();
    expect([$('[data-action=timeout]'), ($('.rafraichir') as HTMLButtonElement).disabled]).toEqual([null, true]);
    expect($('.avertissement')!.textContent).toContain('(1)');
  });
});

describe('goals card', () => {
  it('a tile creates its goal, "deactivate all" then disables itself, a typed target below 1 becomes 1', () => {
    O.objectifsStore.set({ goals: [], encartViewers: { actif: false, position: O.positionEncartParDefaut() } });
    carte = mount(PanelObjectifs, { target: document.body });
    flushSync();
    expect($$('.tuile').map((t) => t.dataset.type)).toEqual(['follower', 'sub', 'gift_sub', 'bits', 'viewer', 'custom', 'encart']);
    cliquer($('.tuile[data-type=custom]'));
    const goal = O.objectifsStore;
    let config!: O.ConfigObjectifs;
    goal.subscribe((c) => (config = c))();
    expect(config.goals.map((g) => [g.type, g.position.x])).toEqual([['custom', 9]]);
    const cible = $('.champ-cible') as HTMLInputElement;
    for (const [texte, attendu] of [['-3', 1], ['abc', 1], ['0', 1], ['42', 42]] as const) {
      cible.value = texte;
      cible.dispatchEvent(new Event('change', { bubbles: true }));
      goal.subscribe((c) => (config = c))();
      expect(config.goals[0].cible).toBe(attendu);
    }
    const manuel = $('.champ-manuel') as HTMLInputElement;
    manuel.value = 'xyz';
    manuel.dispatchEvent(new Event('change', { bubbles: true }));
    goal.subscribe((c) => (config = c))();
    expect(config.goals[0].valeurManuelle).toBe(0);
    cliquer($('.tout-desactiver'));
    expect(($('.tout-desactiver') as HTMLButtonElement).disabled).toBe(true);
    expect(($('.tout-activer') as HTMLButtonElement).disabled).toBe(false);
  });
});

describe('planning card', () => {
  it('with one-hour slots an event at 20:30 is not in the week grid but is in the day view; blocks are 52 px per 30 min', () => {
    const aujourdhui = P.cleDate(new Date());
    P.evenementsStore.set([
      { id: 'a', titre: 'Décalé', date: aujourdhui, heureDebut: '20:30', heureFin: '21:30', description: '', image: '', categorie: 'stream' },
      { id: 'b', titre: 'Pile', date: aujourdhui, heureDebut: '20:00', heureFin: '22:00', description: '', image: '', categorie: 'event' },
      { id: 'c', titre: 'Tôt', date: aujourdhui, heureDebut: '05:00', heureFin: '06:00', description: '', image: '', categorie: 'stream' },
    ]);
    carte = mount(Planning, { target: document.body });
    flushSync();
    expect($$('.bloc').map((b) => b.dataset.evenement)).toEqual(['b', 'a']);
    cliquer($$('.barre button').find((b) => b.textContent === '1 h')!);
    expect($$('.bloc').map((b) => [b.dataset.evenement, b.style.height])).toEqual([['b', '208px']]);
    expect($$('.heure').at(-1)!.textContent).toBe('23:00');
    cliquer($('[data-vue=jour]'));
    expect($$('.ligne-evenement strong').map((s) => s.textContent)).toEqual(['Tôt', 'Pile', 'Décalé']);
    P.evenementsStore.set([]);
  });
});

describe('presentation search and counts', () => {
  const f = (nom: string) => ({ user_id: nom, user_login: nom, user_name: nom, followed_at: '' });
  it('ranks exact, then prefix, then inside; lists 100 and counts the rest', () => {
    const suivis = [f('xab'), f('abc'), f('ab'), f('zz')];
    expect(rechercherFollowers(suivis, [], 'AB').resultats.map((x) => x.user_login)).toEqual(['ab', 'abc', 'xab']);
    const cent50 = Array.from({ length: 150 }, (_, i) => f(`u${i}`));
    const liste = cent50.slice(0, 5).map((x) => ({ login: x.user_login, userId: x.user_id }) as never);
    for (const deja of [[], liste]) {
      const r = rechercherFollowers(cent50, deja, '');
      expect([r.resultats.length, r.dePlus]).toEqual([100, 50]);
    }
    expect(rechercherFollowers(Array.from({ length: 40 }, (_, i) => f(`ab${i}`)), [], 'ab').resultats).toHaveLength(20);
  });
  it.each([
    [null, '—'],
    [999, '999'],
    [1234, '1.2K'],
    [1500000, '1.5M'],
  ])('%s views show as %s', (n, texte) => expect(formaterCompte(n)).toBe(texte));
});

describe('presentation card', () => {
  it('a clip of a streamer not presented does nothing; links take their address as label and only web addresses', async () => {
    const Pr = await import('../presentation/store');
    const Presentation = (await import('../presentation/Presentation.svelte')).default;
    const clip = clipTwitch({ id: 'c1', url: 'https://clips/c1', title: 'Le clip', thumbnail_url: '', duration: 29.6 });
    Pr.streamersPresentation.set([
      { id: 'p1', login: 'lina', userId: '7', favori: false, misEnAvant: false, notes: '', liens: [], userInfo: infosUtilisateur({ id: '7', login: 'lina', display_name: 'Lina', view_count: 1234 }), clips: [clip], derniereMajInfo: null },
    ]);
    Pr.configPresentation.set({ streamerActifId: null, position: null, clipEnLecture: null });
    carte = mount(Presentation, { target: document.body });
    flushSync();
    cliquer($('[data-onglet=mes-streamers]'));
    expect($('[data-streamer=lina]')!.textContent).toContain('👁 1.2K');
    cliquer($$('[data-streamer=lina] .boutons button')[1]);
    const tuileClip = $('.clip')!;
    expect([tuileClip.title, tuileClip.textContent]).toEqual(['Start this streamer\'s presentation first', expect.stringContaining('30s')]);
    cliquer(tuileClip);
    let config!: import('../presentation/store').ConfigPresentation;
    Pr.configPresentation.subscribe((c) => (config = c))();
    expect(config.clipEnLecture).toBeNull();
    const [label, url] = $$('.detail .ligne input') as HTMLInputElement[];
    saisir(url, 'javascript:alert(1)');
    cliquer($$('.detail .ligne button').find((b) => b.textContent === '+ Link')!);
    expect(url.getAttribute('aria-invalid')).toBe('true');
    saisir(label, '  ');
    saisir(url, ' https://exemple.org ');
    cliquer($$('.detail .ligne button').find((b) => b.textContent === '+ Link')!);
    let liste!: import('../presentation/store').StreamerPresente[];
    Pr.streamersPresentation.subscribe((l) => (liste = l))();
    expect(liste[0].liens).toEqual([{ label: 'https://exemple.org', url: 'https://exemple.org' }]);
    cliquer($('.lien'));
    await Promise.resolve();
    expect(pont.appels.filter((a) => a.cmd === 'ouvrir_url').map((a) => a.args.url)).toEqual(['https://exemple.org']);
    Pr.streamersPresentation.set([]);
  });
});
