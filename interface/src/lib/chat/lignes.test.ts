import { describe, expect, it, vi } from 'vitest';
import { STYLE_CHAT_DEFAUT, type MessageChat } from '../stores/chat';
import { ATTENTE_EMOTE_EN_ECHEC_MS, construireLigne, creerListeLignes } from './lignes';
import { BASE_EMOTES } from './rendu';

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

describe('emote pictures that fail to load', () => {
  it('are not asked for again for a minute: their rows show the text meanwhile', () => {
    vi.useFakeTimers();
    try {
      const url = `${BASE_EMOTES}/emoticons/v2/25/default/dark/1.0`;
      const m = (id: string) => message(id, { texte: 'Kappa gg', emotes: [{ id: '25', start: 0, end: 4, url }] });
      const ligne = (id: string) => construireLigne(m(id), { ...STYLE_CHAT_DEFAUT });
      const premiere = ligne('1');
      expect(premiere.querySelector<HTMLImageElement>('.emote')!.src).toBe(url);
      // Another row made while the first load runs asks for it as well.
      expect(ligne('2').querySelector('.emote')).not.toBeNull();
      premiere.querySelector('.emote')!.dispatchEvent(new Event('error'));

      const pendant = ligne('3');
      expect(pendant.querySelector('.emote')).toBeNull();
      expect(pendant.querySelector('.texte')!.textContent).toBe('Kappa gg');
      vi.advanceTimersByTime(ATTENTE_EMOTE_EN_ECHEC_MS - 1);
      expect(ligne('4').querySelector('.emote')).toBeNull();
      vi.advanceTimersByTime(1);
      expect(ligne('5').querySelector<HTMLImageElement>('.emote')!.src).toBe(url);
    } finally {
      vi.useRealTimers();
    }
  });
});
