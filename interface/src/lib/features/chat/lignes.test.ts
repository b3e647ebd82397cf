import { describe, expect, it, vi } from 'vitest';
import { STYLE_CHAT_DEFAUT, type MessageChat } from './store';
import { ATTENTE_IMAGE_EN_ECHEC_MS, DELAI_CHARGEMENT_IMAGE_MS, construireLigne, creerListeLignes } from './lignes';
import { BASE_EMOTES } from '../../modeles/chat/rendu';

const message = (id: string, champs: Partial<MessageChat> = {}): MessageChat => ({ id, login: `v${id}`, texte: `texte ${id}`, ...champs });
const lignes = (...messages: MessageChat[]) => messages.map((m) => ({ cle: m.id!, m }));

describe('chat rows kept in a list', () => {
  it('keeps drawn rows, redraws only a changed message, follows the order, and redraws all for a new style', () => {
    const conteneur = document.createElement('div');
    const afficher = creerListeLignes(conteneur);
    const [a, b, c] = [message('a'), message('b'), message('c')];
    const style = { ...STYLE_CHAT_DEFAUT };
    afficher(lignes(a, b, c), style);
    const [ra, rb, rc] = [...conteneur.children];
    const textes = () => [...conteneur.querySelectorAll('.texte')].map((e) => e.textContent);

    // The viewer's avatar arrives: that message is a new object, its row a new one in the same place.
    const bAvatar = { ...b, avatar_url: 'https://cdn.example/b.png' };
    afficher(lignes(a, bAvatar, c, message('d')), style);
    const apres = [...conteneur.children];
    expect(apres[0]).toBe(ra);
    expect(apres[1]).not.toBe(rb);
    expect(rb!.isConnected).toBe(false);
    expect(apres[1]!.querySelector<HTMLImageElement>('.avatar')!.src).toBe('https://cdn.example/b.png');
    expect(apres[2]).toBe(rc);
    expect(textes()).toEqual(['texte a', 'texte b', 'texte c', 'texte d']);

    // The oldest leave, a row listed again in another place moves there.
    afficher(lignes(message('d'), c), style);
    expect(textes()).toEqual(['texte d', 'texte c']);
    expect(conteneur.children[1]).toBe(rc);

    afficher(lignes(c), { ...style, afficherAvatars: false });
    expect(conteneur.children).toHaveLength(1);
    expect(conteneur.children[0]).not.toBe(rc);
    expect(conteneur.querySelector('.avatar')).toBeNull();
  });
});

describe('the drawn avatar of a viewer without a picture', () => {
  it.each([
    ['the viewer colour', { display_name: 'zoé', couleur: '#112233' }, 'Z', 'rgb(17, 34, 51)'],
    ['the whole first character', { display_name: '🦊renard', couleur: '#000000' }, '🦊', 'rgb(0, 0, 0)'],
    ['a mark for a nameless viewer', { login: '', couleur: '#FFFFFF' }, '?', 'rgb(255, 255, 255)'],
  ])('is an initial on a disc, sized by the font: %s', (_cas, champs, lettre, fond) => {
    const ligne = construireLigne(message('a', champs), { ...STYLE_CHAT_DEFAUT, fontSize: 20 });
    const disque = ligne.querySelector<HTMLElement>('.avatar')!;
    expect(disque.tagName).toBe('SPAN');
    expect(disque.textContent).toBe(lettre);
    expect(disque.style.backgroundColor).toBe(fond);
    expect([disque.style.width, disque.style.height, disque.style.fontSize]).toEqual(['36px', '36px', '18px']);
    expect(ligne.querySelector('img')).toBeNull();
  });
});

// What the rows learn of a picture is kept for the page's life: each case has pictures of its own.
const emote = (id: string, emoteId: string): MessageChat => ({
  ...message(id, { texte: 'Kappa gg' }),
  emotes: [{ id: emoteId, start: 0, end: 4, url: `${BASE_EMOTES}/emoticons/v2/${emoteId}/default/dark/1.0` }],
});
const avatar = (id: string, viewer: string): MessageChat => message(id, { login: viewer, avatar_url: `https://cdn.example/${viewer}.png` });

describe('pictures that fail to load', () => {
  // Per kind: a row of its message, its picture if drawn as one, and what the row shows instead.
  const genres = [
    {
      genre: 'an emote',
      ligne: (id: string, cle: string) => construireLigne(emote(id, cle), { ...STYLE_CHAT_DEFAUT }),
      image: (l: HTMLElement) => l.querySelector<HTMLImageElement>('img.emote'),
      aLaPlace: (l: HTMLElement) => l.querySelector('.texte')!.textContent === 'Kappa gg',
    },
    {
      genre: 'an avatar',
      ligne: (id: string, cle: string) => construireLigne(avatar(id, cle), { ...STYLE_CHAT_DEFAUT }),
      image: (l: HTMLElement) => l.querySelector<HTMLImageElement>('img.avatar'),
      aLaPlace: (l: HTMLElement) => l.querySelector('span.avatar-dessine') !== null,
    },
  ];

  it.each(genres)('are not asked for again for a minute: $genre', ({ genre, ligne, image, aLaPlace }) => {
    vi.useFakeTimers();
    try {
      const cle = genre === 'an emote' ? '25' : 'echec';
      const premiere = ligne('1', cle);
      // Another row made while the first load runs asks for it as well.
      expect(image(ligne('2', cle))).not.toBeNull();
      image(premiere)!.dispatchEvent(new Event('error'));

      const pendant = ligne('3', cle);
      expect(image(pendant)).toBeNull();
      expect(aLaPlace(pendant)).toBe(true);
      vi.advanceTimersByTime(ATTENTE_IMAGE_EN_ECHEC_MS - 1);
      expect(image(ligne('4', cle))).toBeNull();
      vi.advanceTimersByTime(1);
      expect(image(ligne('5', cle))!.src).toContain(cle);
    } finally {
      vi.useRealTimers();
    }
  });

  it.each(genres)('count as failed once a load ran ten seconds without an answer, not when it ended: $genre', ({ genre, ligne, image, aLaPlace }) => {
    vi.useFakeTimers();
    try {
      const [bloquee, venue] = genre === 'an emote' ? ['88', '1902'] : ['bloque', 'venu'];
      // A stalled server: neither picture nor error.
      expect(image(ligne('1', bloquee))).not.toBeNull();
      // A picture that came.
      image(ligne('1', venue))!.dispatchEvent(new Event('load'));
      vi.advanceTimersByTime(DELAI_CHARGEMENT_IMAGE_MS - 1);
      expect(image(ligne('2', bloquee))).not.toBeNull();
      vi.advanceTimersByTime(1);
      const apres = ligne('3', bloquee);
      expect(image(apres)).toBeNull();
      expect(aLaPlace(apres)).toBe(true);
      expect(image(ligne('3', venue))).not.toBeNull();
      vi.advanceTimersByTime(ATTENTE_IMAGE_EN_ECHEC_MS);
      expect(image(ligne('4', bloquee))).not.toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  it('still loading when their row leaves are let go, and that is not taken for a failure', () => {
    const conteneur = document.createElement('div');
    const afficher = creerListeLignes(conteneur);
    const style = { ...STYLE_CHAT_DEFAUT };
    const [a, b] = [{ ...emote('a', '33'), avatar_url: 'https://cdn.example/a.png' }, message('b')];
    afficher(lignes(a, b), style);
    const images = [...conteneur.querySelectorAll('img')];
    expect(images.map((i) => i.complete)).toEqual([false, false]);
    afficher(lignes(b), style);
    expect(images.map((i) => i.hasAttribute('src'))).toEqual([false, false]);
    // An engine may report the dropped loads as errors.
    for (const i of images) i.dispatchEvent(new Event('error'));
    afficher(lignes(b, { ...a, id: 'c' }), style);
    expect([...conteneur.querySelectorAll('img')].map((i) => i.src)).toEqual(['https://cdn.example/a.png', a.emotes![0]!.url]);
  });
});
