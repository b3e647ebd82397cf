import { flushSync, mount, unmount } from 'svelte';
import { readFileSync } from 'node:fs';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ParametresMemoire } from '../../test/parametres-memoire';

vi.mock('../../base/parametres-ui', async (o) => (await import('../../test/parametres-simules')).simuler(await o()));
const role = vi.hoisted(() => ({ diffusion: false }));
vi.mock('../../base/role', () => ({
  get estDiffusion() {
    return role.diffusion;
  },
}));
const { banc } = await import('../../test/parametres-simules');

const { default: WidgetChat } = await import('../../vues/widgets/WidgetChat.svelte');
const { default: PanelChatStyle } = await import('../chat/PanelChatStyle.svelte');
const C = await import('../chat/store');
const { PERIODE_APERCU_CHAT_MS, PERIODE_CHAT_MS } = await import('../../orchestration/sync/chat');
const { default: PanelInteractionsViewer } = await import('./PanelInteractionsViewer.svelte');
const V = await import('./commandes-viewer');
const { notifications } = await import('../../base/notifications');

const EMOTE = 'https://static-cdn.jtvnw.net/emoticons/v2/25/default/dark/1.0';
let cible: HTMLElement;
let monte: Record<string, unknown> | null = null;

beforeEach(() => {
  role.diffusion = false;
  banc.fichier = new ParametresMemoire();
  cible = document.createElement('div');
  document.body.appendChild(cible);
  C.chatStyle.set({ ...C.STYLE_CHAT_DEFAUT });
  C.chatMessages.set([]);
  C.chatConnecte.set(true);
  C.chatConnexionEnCours.set(false);
});
afterEach(() => {
  if (monte) unmount(monte);
  monte = null;
  cible.remove();
});

describe('chat widget', () => {
  it.each([
    ['on stream, once per push period', true, PERIODE_CHAT_MS],
    ['in the dashboard, once per preview period', false, PERIODE_APERCU_CHAT_MS],
  ])('draws the newest rows its box can show, newest last, and follows new ones %s', (_cas, diffusion, periode) => {
    vi.useFakeTimers();
    try {
      role.diffusion = diffusion;
      const message = (n: number) => ({ id: `m${n}`, login: `v${n}`, texte: `ligne ${n}` });
      monte = mount(WidgetChat, { target: cible, props: { readonly: true, hauteur: 540 } });
      C.chatMessages.set(Array.from({ length: 200 }, (_, i) => message(i)));
      flushSync();
      const textes = () => [...cible.querySelectorAll('.ligne-chat .texte')].map((e) => e.textContent);
      // 540 px of 18 px text at 1.4 line spacing: 22 one-line rows, and five more.
      expect(textes()).toEqual(Array.from({ length: 27 }, (_, i) => `ligne ${173 + i}`));
      const premiere = cible.querySelector('.ligne-chat');
      const derniere = cible.querySelectorAll('.ligne-chat')[26];
      // A burst within one period is drawn once, at its end: the rows stay as they were until then.
      for (let n = 200; n < 203; n++) {
        C.chatMessages.update((l) => [...l.slice(1), message(n)]);
        flushSync();
        expect(textes().at(-1)).toBe('ligne 199');
      }
      vi.advanceTimersByTime(periode - 1);
      flushSync();
      expect(textes().at(-1)).toBe('ligne 199');
      vi.advanceTimersByTime(1);
      flushSync();
      expect(textes().at(-1)).toBe('ligne 202');
      expect(textes()).toHaveLength(27);
      // A row already drawn is kept, not drawn again; the oldest leave.
      expect(cible.querySelectorAll('.ligne-chat')[23]).toBe(derniere);
      expect(premiere!.isConnected).toBe(false);
      // After a quiet period, a change shows at once.
      vi.advanceTimersByTime(periode);
      C.chatMessages.set([message(1), message(2)]);
      flushSync();
      expect(textes()).toEqual(['ligne 1', 'ligne 2']);
    } finally {
      vi.useRealTimers();
    }
  });

  it('draws names and texts as text, emotes on their words, badges in order, and checked colours', () => {
    monte = mount(WidgetChat, { target: cible, props: { readonly: true } });
    C.chatMessages.set([
      {
        id: 'a',
        login: 'pirate',
        display_name: '<img src=x onerror=alert(1)>',
        couleur: 'red;background:url(//evil)',
        texte: '😀 Kappa <b>gras</b>',
        badges: [{ type: 'subscriber', version: '1' }, { type: 'inconnu', version: '1' }, { type: 'broadcaster', version: '1' }],
        emotes: [{ id: '25', start: 2, end: 6, url: EMOTE }],
        avatar_url: 'javascript:alert(1)',
      },
      { id: 'a', login: 'double', texte: 'même id', emotes: [{ id: '1', start: 0, end: 3, url: 'http://evil/x.png' }] },
    ]);
    flushSync();
    const lignes = cible.querySelectorAll('.ligne-chat');
    expect(lignes).toHaveLength(2);
    const [l1, l2] = [lignes[0]!, lignes[1]!];
    expect(l1.querySelector('.nom')!.textContent).toBe('<img src=x onerror=alert(1)>');
    expect(l1.querySelector('.texte')!.textContent).toBe('😀  <b>gras</b>');
    expect(l1.querySelector('b')).toBeNull();
    expect(l1.querySelectorAll('img').length).toBe(1); // the one emote: the unsafe avatar is not loaded
    expect(l1.querySelector<HTMLImageElement>('.emote')!.alt).toBe('Kappa');
    // The viewer's initial on a disc of the colour drawn from the name, the unsafe colour being refused.
    const disque = l1.querySelector<HTMLElement>('.avatar-dessine')!;
    expect(disque.textContent).toBe('<');
    expect(disque.style.backgroundColor).not.toContain('url');
    expect(disque.style.backgroundColor).not.toBe('');
    expect([...l1.querySelectorAll('.badge')].map((b) => b.textContent)).toEqual(['👑', '⭐']);
    expect(l1.querySelector<HTMLElement>('.nom')!.style.color).not.toContain('url');
    // An emote over plain http is not loaded: its text shows.
    expect(l2.querySelector('.emote')).toBeNull();
    expect(l2.querySelector('.texte')!.textContent).toBe('même id');
  });

  it('follows the style and the connection state', () => {
    C.chatConnecte.set(false);
    monte = mount(WidgetChat, { target: cible, props: { readonly: false } });
    flushSync();
    expect(cible.textContent).toContain('Chat not connected');
    C.chatConnexionEnCours.set(true);
    flushSync();
    expect(cible.textContent).toContain('Connecting to chat…');
    C.chatConnecte.set(true);
    C.chatStyle.set({ ...C.STYLE_CHAT_DEFAUT, alignement: 'centre', police: 'Exo 2', fontSize: 24, couleurTexte: 'expression(x)' });
    flushSync();
    expect(cible.textContent).toContain('Waiting for messages…');
    const boite = cible.querySelector<HTMLElement>('.widget-chat')!;
    expect(boite.style.textAlign).toBe('center');
    expect(boite.style.fontFamily).toBe('"Exo 2"');
    expect(boite.style.fontSize).toBe('24px');
    expect(boite.style.color).toBe('rgb(255, 255, 255)');
  });
});

describe('chat style card', () => {
  it('saves at every slider step and restyles its preview; the third sample takes its computed colour', async () => {
    monte = mount(PanelChatStyle, { target: cible, props: {} });
    flushSync();
    const curseur = cible.querySelector<HTMLInputElement>('.taille-police')!;
    for (const v of ['19', '20', '21']) {
      curseur.value = v;
      curseur.dispatchEvent(new Event('input', { bubbles: true }));
    }
    await vi.waitFor(() => expect(banc.fichier.journal.filter((j) => j === 'save')).toHaveLength(3));
    flushSync();
    expect(cible.querySelector<HTMLElement>('.apercu')!.style.fontSize).toBe('21px');
    const noms = [...cible.querySelectorAll<HTMLElement>('.apercu .nom')];
    expect(noms.map((n) => n.textContent)).toEqual(['Streamer', 'Moderateur', 'Viewer42']);
    expect(noms[2]!.style.color).toBe('rgb(82, 177, 224)');
    expect(cible.querySelector<HTMLImageElement>('.apercu .emote')!.alt).toBe('Kappa');
  });
});

describe('viewer interactions card', () => {
  const saisir = (selecteur: string, valeur: string) => {
    const champ = cible.querySelector<HTMLInputElement>(selecteur)!;
    champ.value = valeur;
    champ.dispatchEvent(new Event('input', { bubbles: true }));
  };
  const cliquer = (selecteur: string) => cible.querySelector<HTMLElement>(selecteur)!.click();

  it('creates a command from the form (0 s stored as 5000 ms) and keeps the editor open on a taken name', async () => {
    V.reinitialiserCommandesViewer();
    monte = mount(PanelInteractionsViewer, { target: cible, props: {} });
    flushSync();
    cliquer('[data-onglet=commandes]');
    flushSync();
    cliquer('[data-action=creer-commande]');
    flushSync();
    saisir('input[name=nom]', 'Hype');
    saisir('input[name=aliases]', ' h , ,HY');
    saisir('input[name=secondes]', '0');
    saisir('input[name=cooldown]', 'abc');
    flushSync();
    cliquer('[data-action=confirmer-commande]');
    await vi.waitFor(() => expect(V.trouverCommandeViewer('!hype')).not.toBeNull());
    expect(V.trouverCommandeViewer('!hype')).toMatchObject({ aliases: ['!h', '!hy'], duree: 5000, cooldown: 0 });
    await vi.waitFor(() => {
      flushSync();
      expect(cible.querySelector('.editeur-commande')).toBeNull();
    });
    expect(cible.querySelector('[data-commande="!hype"] .nom')!.textContent).toBe('!hype');

    cliquer('[data-action=creer-commande]');
    flushSync();
    saisir('input[name=nom]', '!HYPE');
    flushSync();
    cliquer('[data-action=confirmer-commande]');
    await vi.waitFor(() => expect(get(notifications).at(-1)?.type).toBe('erreur'));
    flushSync();
    expect(cible.querySelector('.editeur-commande')).not.toBeNull();
  });

  it('shows the not-implemented panel and no tabs for Kick', () => {
    monte = mount(PanelInteractionsViewer, { target: cible, props: {} });
    flushSync();
    [...cible.querySelectorAll<HTMLButtonElement>('.plateformes button')].find((b) => b.textContent!.includes('Kick'))!.click();
    flushSync();
    expect(cible.querySelector('.onglets')).toBeNull();
    expect(cible.querySelector('.non-implante')!.textContent).toContain('Kick');
  });
});

describe('viewer text is never parsed as markup', () => {
  it.each([
    '../chat/lignes.ts',
    '../../vues/widgets/WidgetChat.svelte',
    '../chat/PanelChatStyle.svelte',
    './PanelInteractionsViewer.svelte',
    '../../vues/overlays/OverlayBandeauPremierMessage.svelte',
    '../../vues/overlays/OverlayClipBienvenue.svelte',
    '../../vues/overlays/OverlayCommande.svelte',
  ])('%s', (fichier) => {
    const source = readFileSync(new URL(fichier, import.meta.url), 'utf8');
    expect(source).not.toMatch(/\{@html|innerHTML|outerHTML|insertAdjacentHTML/);
  });
});
