import { flushSync, mount, unmount } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  appliquerAnimationVellimo,
  declencherVellimo,
  effacerVellimo,
  imageVellimo,
  livrerWidgetVellimo,
  phraseVellimo,
  vellimoAnimation,
  vellimoTriggerId,
} from './store';
import { PontMemoire } from '../../test/pont-memoire';
import { cibleLivraison, pointLivraison } from './trajectoire';

const carillon = vi.hoisted(() => ({ jouerCarillon: vi.fn() }));
vi.mock('./carillon', () => carillon);
const role = vi.hoisted(() => ({ diffusion: false }));
vi.mock('../../base/role', () => ({
  get estDiffusion() {
    return role.diffusion;
  },
}));
const { default: OverlayVellimo } = await import('./OverlayVellimo.svelte');

let pont: PontMemoire;
beforeEach(() => {
  pont = new PontMemoire().installer();
  effacerVellimo();
  carillon.jouerCarillon.mockClear();
});
afterEach(() => {
  vi.useRealTimers();
  PontMemoire.retirer();
  role.diffusion = false;
});

describe('delivery path', () => {
  it('flies to (x - 91, y + h/2) with a hop, sets down for 650 ms, then leaves left', () => {
    const { tx, ty } = cibleLivraison(720, 405, 270);
    expect([tx, ty]).toEqual([629, 540]);
    const table: [number, string, number, number, number][] = [
      [0, 'entering', -200, 540, 1],
      [575, 'entering', 525.375, 498, 1],
      [1035, 'entering', -200 + 829 * (1 - 0.1 ** 3), 540 - 42 * Math.sin(0.9 * Math.PI), 1.1],
      [1150, 'depositing', 629, 540, 1],
      [1799, 'depositing', 629, 540, 1],
      [1800, 'leaving', 629, 540, 1],
      [2200, 'leaving', 629 - 1029 * 0.25, 506, 1],
      [2600, 'done', -400, 540, 1],
    ];
    for (const [t, phase, x, y, echelle] of table) {
      const point = pointLivraison(t, tx, ty);
      expect(point.phase, String(t)).toBe(phase);
      expect(point.x, String(t)).toBeCloseTo(x, 6);
      expect(point.y, String(t)).toBeCloseTo(y, 6);
      expect(point.echelle, String(t)).toBeCloseTo(echelle, 6);
    }
  });

  it('names a picture per state, "live" for any other', () => {
    expect([imageVellimo('raid'), imageVellimo('inconnu'), imageVellimo('../x')]).toEqual([
      '/vellimo/vellimo-raid.png',
      '/vellimo/vellimo-live.png',
      '/vellimo/vellimo-live.png',
    ]);
  });
});

describe('phrases', () => {
  it.each([
    ['widgetLivraison', 'fr', { type: 'Média' }, 0, "J'ai déposé ton Média au centre, à toi de jouer !"],
    ['widgetLivraison', 'en', { type: 'Chat' }, 0.99, 'Livraison ! Ton Chat est posé au centre.'],
    ['widgetLivraison', 'fr', {}, 0.5, 'Voilà ton {type} ! Je te le laisse, personnalise-le bien.'],
    ['inconnu', 'fr', {}, 0, '[Vellimo:inconnu]'],
    ['inconnu', 'de', {}, 0, '[Vellimo:inconnu]'],
  ])('%s in %s with %o gives one phrase', (cle, langue, parametres, hasard, attendu) => {
    expect(phraseVellimo(cle, langue, parametres, () => hasard)).toBe(attendu);
  });
});

describe('sending and receiving', () => {
  it('sends the delivery from the dashboard by both routes, without the action, the box always 480x270', () => {
    const action = vi.fn();
    livrerWidgetVellimo(0, 0, 'Coucou', action);
    const envoye = { etat: 'clip', message: 'Coucou', accent: 'success', x: 0, y: 0, type: 'delivery', widgetLabel: 'Widget', widgetLargeur: 480, widgetHauteur: 270, triggerId: get(vellimoTriggerId) };
    expect(pont.appels).toEqual([
      { cmd: 'plugin:event|emit', args: { event: 'vellimo:animation', payload: envoye } },
      { cmd: 'pousser_animation_vellimo', args: { animation: envoye } },
    ]);
    expect(get(vellimoAnimation)!.onAction).toBe(action);
  });

  it('sends nothing from the broadcast page', () => {
    role.diffusion = true;
    declencherVellimo('raid');
    expect(pont.appels).toEqual([]);
    expect(get(vellimoAnimation)!.type).toBe('celebration');
  });

  it('plays a payload once whichever route brings it first, ignores one without a state, fills the defaults', () => {
    appliquerAnimationVellimo({ message: 'sans état', triggerId: 1 });
    expect(get(vellimoAnimation)).toBeNull();
    appliquerAnimationVellimo({ etat: 'follow', triggerId: 42, x: 'non' });
    const premiere = get(vellimoAnimation);
    expect(premiere).toEqual({ etat: 'follow', message: '', accent: 'cyan', x: 960, y: 540, type: 'celebration', onAction: null, widgetLabel: 'Widget', widgetLargeur: 480, widgetHauteur: 270 });
    expect(get(vellimoTriggerId)).toBe(42);
    appliquerAnimationVellimo({ etat: 'follow', triggerId: 42 });
    expect(get(vellimoAnimation)).toBe(premiere);
    effacerVellimo();
    appliquerAnimationVellimo({ etat: 'follow', triggerId: 42 });
    expect(get(vellimoAnimation)).toBeNull();
  });
});

describe('mascot layer', () => {
  let monte: ReturnType<typeof mount> | null = null;
  afterEach(async () => {
    if (monte) await unmount(monte);
    monte = null;
  });
  const boite = () => document.querySelector('.boite-livree') as HTMLElement | null;

  it.each([
    ['dashboard', false, 1],
    ['broadcast page', true, 0],
  ])('in the %s: the widget is created on arrival, once; the box at the animation point; chimes %i', async (_, isDiffusion, chimes) => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'setInterval', 'clearInterval', 'requestAnimationFrame', 'cancelAnimationFrame', 'performance'] });
    monte = mount(OverlayVellimo, { target: document.body, props: { isDiffusion } });
    const action = vi.fn();
    livrerWidgetVellimo(720, 405, 'Voilà', action);
    flushSync();
    const vellimo = document.querySelector('.vellimo') as HTMLImageElement;
    expect(vellimo.getAttribute('src')).toBe('/vellimo/vellimo-clip.png');
    vi.advanceTimersByTime(1100);
    flushSync();
    expect([action.mock.calls.length, boite()]).toEqual([0, null]);
    vi.advanceTimersByTime(100);
    flushSync();
    expect(action).toHaveBeenCalledTimes(1);
    expect(carillon.jouerCarillon).toHaveBeenCalledTimes(chimes);
    expect([boite()!.style.left, boite()!.style.top, boite()!.style.width, boite()!.style.height]).toEqual(['720px', '405px', '480px', '270px']);
    expect(document.querySelector('.bulle')!.textContent).toBe('Voilà');
    expect(vellimo.getAttribute('src')).toBe('/vellimo/vellimo-live.png');
    vi.advanceTimersByTime(700);
    flushSync();
    expect([document.querySelector('.mascotte-vellimo')!.getAttribute('data-phase'), vellimo.getAttribute('src'), document.querySelector('.bulle')]).toEqual([
      'leaving',
      '/vellimo/vellimo-clip.png',
      null,
    ]);
    vi.advanceTimersByTime(900);
    flushSync();
    expect([get(vellimoAnimation), document.querySelector('.overlay-vellimo'), action.mock.calls.length]).toEqual([null, null, 1]);
  });

  it('stops its frames and timers when removed mid-flight: the action never runs', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'setInterval', 'clearInterval', 'requestAnimationFrame', 'cancelAnimationFrame', 'performance'] });
    monte = mount(OverlayVellimo, { target: document.body, props: {} });
    const action = vi.fn();
    livrerWidgetVellimo(720, 405, '', action);
    flushSync();
    await unmount(monte);
    monte = null;
    expect(vi.getTimerCount()).toBe(0);
    vi.advanceTimersByTime(3000);
    expect(action).not.toHaveBeenCalled();
  });
});
