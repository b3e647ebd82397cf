import { flushSync, mount, unmount } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PontMemoire, magasinMemoire } from '../../test/pont-memoire';
import { configParDefaut, VIDEO_DEFAUT, type SignalTransition } from '../../modeles/transitions/catalogue';
import { classeTransition, genererCssTransition } from '../../modeles/transitions/css';
import OverlayTransition from './OverlayTransition.svelte';
import { adresseVideoTransition } from '../../modeles/transitions/video';

type Module = typeof import('./store');
let T: Module;
let magasin: ReturnType<typeof magasinMemoire>;

beforeEach(async () => {
  vi.resetModules();
  magasin = magasinMemoire();
  new PontMemoire(magasin.reponses).installer();
  T = await import('./store');
  vi.spyOn(console, 'log').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  PontMemoire.retirer();
});

describe('transition timing', () => {
  it('plays the logo video for 4 s by default: effect 0-600 and 3400-4000 ms, gone at 4100 ms', async () => {
    vi.useFakeTimers({ now: 1_000_000 });
    const signal = T.declencherTransition()!;
    expect(signal).toMatchObject({ effetId: 'fondu', paletteId: 'qiv-defaut', timestamp: 1_000_000, dureeMs: 4000, dureeEffetMs: 600, videoNom: VIDEO_DEFAUT, videoDureeCoupe: 4000 });
    expect(signal.idAnim).toMatch(/^[0-9a-z]+$/);
    const monte = mount(OverlayTransition, { target: document.body, props: { signal } });
    flushSync();
    const [entree, sortie] = document.querySelectorAll('.overlay-transition .effet');
    expect(entree.className).toContain(classeTransition('fondu', signal.idAnim));
    expect(sortie.classList.contains('sortie')).toBe(true);
    expect((sortie as HTMLElement).style.getPropertyValue('--transition-delai')).toBe('3400ms');
    vi.advanceTimersByTime(4099);
    expect(get(T.transitionEnCours)).toBe(signal);
    vi.advanceTimersByTime(1);
    expect(get(T.transitionEnCours)).toBeNull();
    await unmount(monte);
  });

  it('draws no exit effect when the cut is shorter than the effect (vortex cut at 300 ms: gone at 400 ms)', async () => {
    vi.useFakeTimers();
    T.definirEffet('vortex');
    T.definirDureeCoupeVideo(300);
    const signal = T.declencherTransition()!;
    expect([signal.dureeMs, signal.dureeEffetMs]).toEqual([300, 900]);
    const monte = mount(OverlayTransition, { target: document.body, props: { signal } });
    flushSync();
    expect(document.querySelectorAll('.overlay-transition .effet')).toHaveLength(1);
    vi.advanceTimersByTime(400);
    expect(get(T.transitionEnCours)).toBeNull();
    await unmount(monte);
  });

  it('lasts the effect alone without a video, starts nothing while off, and never clears a newer signal', () => {
    vi.useFakeTimers();
    T.definirVideoTransition(null);
    T.definirEffet('flash');
    expect(T.declencherTransition()).toMatchObject({ dureeMs: 400, dureeEffetMs: 400, videoNom: null, videoDureeCoupe: null });
    vi.advanceTimersByTime(300);
    const recente = T.declencherTransition('rideau', 'inconnue')!;
    expect([recente.effetId, recente.paletteId, recente.dureeMs]).toEqual(['rideau', 'cyberpunk', 800]);
    vi.advanceTimersByTime(300);
    expect(get(T.transitionEnCours)).toBe(recente);
    T.basculerTransitions(false);
    expect(T.declencherTransition()).toBeNull();
    expect(get(T.transitionEnCours)).toBe(recente);
  });
});

describe('transition overlay', () => {
  const signal = (idAnim: string, timestamp = 1): SignalTransition => ({
    effetId: 'balayage', paletteId: 'neon-vert', idAnim, timestamp, dureeMs: 700, dureeEffetMs: 700, videoNom: null, videoDureeCoupe: null, scanlinesActives: true,
  });

  it('keeps one style element per playing signal, removed when it ends; the same signal again restarts nothing', async () => {
    const props = $state({ signal: signal('a1') as SignalTransition | null });
    const monte = mount(OverlayTransition, { target: document.body, props });
    flushSync();
    const styles = () => [...document.head.querySelectorAll('style[data-transition]')].map((s) => (s as HTMLElement).dataset.transition);
    const premier = document.querySelector('.overlay-transition');
    expect(styles()).toEqual(['a1']);
    expect(document.querySelector('.scanlines-transition')).not.toBeNull();
    props.signal = { ...signal('a1') };
    flushSync();
    expect(document.querySelector('.overlay-transition')).toBe(premier);
    props.signal = signal('b2', 2);
    flushSync();
    expect(styles()).toEqual(['b2']);
    expect(document.querySelector('.overlay-transition')).not.toBe(premier);
    props.signal = null;
    flushSync();
    expect([styles(), document.querySelector('.overlay-transition')]).toEqual([[], null]);
    await unmount(monte);
  });

  it.each([
    [VIDEO_DEFAUT, 'qiv:', { url: VIDEO_DEFAUT, page: true }],
    [VIDEO_DEFAUT, 'http:', { url: VIDEO_DEFAUT, page: false }],
    ['abc.webm', 'qiv:', { url: 'http://127.0.0.1:9/medias/abc.webm', page: false }],
    ['//ailleurs.example/x.mp4', 'http:', { url: 'http://127.0.0.1:9/medias///ailleurs.example/x.mp4', page: false }],
    [null, 'http:', null],
  ])('reads the video %s on a page served over %s from %o', (nom, protocole, attendu) => {
    expect(adresseVideoTransition(nom, protocole, (n) => `http://127.0.0.1:9/medias/${n}`)).toEqual(attendu);
  });
});

describe('transition CSS', () => {
  it('writes the fondu and rideau rules exactly, named after the effect and the sanitised id', () => {
    expect(genererCssTransition('fondu', 'qiv-defaut', 'x y').split('\n').slice(0, 2)).toEqual([
      '.transition-overlay-fondu-x-y { position: absolute; inset: 0; pointer-events: none; background: radial-gradient(ellipse at 50% 50%, transparent 0%, transparent 35%, #67e8f9cc 75%, #0ea5e9ee 100%); animation: transition-fondu-x-y 600ms cubic-bezier(0.45, 0, 0.55, 1) forwards; }',
      '@keyframes transition-fondu-x-y { 0% { opacity: 0; } 45% { opacity: 1; } 55% { opacity: 1; } 100% { opacity: 0; } }',
    ]);
    const rideau = genererCssTransition('rideau', 'or-noir', 'k');
    expect(rideau).toContain("background: linear-gradient(180deg, #d4af37, #1a1a1a); box-shadow: 0 0 40px #d4af3766; }");
    expect(rideau).toContain('.transition-overlay-rideau-k::before { left: 0; animation: transition-rideau-g-k 800ms ease-in-out forwards; }');
    expect(rideau).toContain('@keyframes transition-rideau-d-k { 0% { transform: translateX(100%); } 45% { transform: translateX(0%); } 55% { transform: translateX(0%); } 100% { transform: translateX(100%); } }');
  });

  it.each([
    ['balayage', 'linear-gradient(90deg, transparent, #00f0ff, #ff00ff, #00f0ff, transparent)', '700ms cubic-bezier(0.4, 0, 0.2, 1) forwards'],
    ['flash', 'radial-gradient(circle, #00f0ff, #ff00ff)', '400ms ease-out forwards'],
    ['vortex', 'radial-gradient(circle at 50% 50%, #00f0ff, #ff00ff 60%, #ffffff00 70%); clip-path: circle(0% at 50% 50%)', '900ms cubic-bezier(0.4, 0, 0.2, 1) forwards'],
    ['lignes', 'repeating-linear-gradient(90deg, transparent 0px, transparent 40px, #00f0ff22 40px, #00f0ff22 42px, transparent 42px, transparent 80px, #ff00ff33 80px, #ff00ff33 84px)', '650ms linear forwards'],
  ])('%s over the unknown palette paints in cyberpunk colours', (effet, fond, animation) => {
    const css = genererCssTransition(effet, 'inconnue', 'a');
    expect(css).toContain(`background: ${fond}`);
    expect(css).toContain(`animation: transition-${effet}-a ${animation}`);
  });

  it('gives an unknown or hostile effect the fondu rules and never inserts its text', () => {
    const css = genererCssTransition('x} body { display: none', 'cyberpunk', '1}</style>');
    expect(css).toMatch(/^\.transition-overlay-fondu-1---style- \{/);
    expect(css).not.toMatch(/display: none|<\/style>/);
    expect(classeTransition('inconnu')).toBe('transition-overlay-fondu-a');
  });
});

describe('transition settings', () => {
  it('keeps the cut within 100..30000 ms and ignores a non-number', () => {
    const table: [number, number][] = [[50, 100], [45000, 30000], [1234.6, 1235], [NaN, 1235]];
    for (const [ms, attendu] of table) {
      T.definirDureeCoupeVideo(ms);
      expect(get(T.dureeCoupeVideo), String(ms)).toBe(attendu);
    }
  });

  it.each([
    [{ videoNom: '' }, {}],
    [{ active: 'oui', scanlinesActives: true }, { scanlinesActives: true }],
    [{ effetId: 'vortex', paletteId: 42, videoDureeCoupe: 20 }, { effetId: 'vortex', videoDureeCoupe: 100 }],
    [{ videoNom: 'abc.mp4', videoDureeCoupe: '3000' }, { videoNom: 'abc.mp4' }],
    ['pas un objet', {}],
    [[1, 2], {}],
  ])('loads %o as the defaults with %o', async (stocke, attendu) => {
    magasin.memoire.set('transitions', stocke);
    await T.chargerConfigTransitions();
    expect(get(T.transitionsConfig)).toEqual({ ...configParDefaut(), ...attendu });
  });

  it('saves 400 ms after the last change, only once loaded, and logs a failed save', async () => {
    vi.useFakeTimers();
    T.definirEffet('flash');
    await vi.advanceTimersByTimeAsync(1000);
    expect(magasin.enregistre.has('transitions')).toBe(false);
    await T.chargerConfigTransitions();
    T.definirEffet('vortex');
    await vi.advanceTimersByTimeAsync(300);
    T.definirPalette('automnal');
    await vi.advanceTimersByTimeAsync(399);
    expect(magasin.enregistre.has('transitions')).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(magasin.enregistre.get('transitions')).toEqual({ ...configParDefaut(), effetId: 'vortex', paletteId: 'automnal' });

    const avertir = vi.spyOn(console, 'warn').mockImplementation(() => {});
    new PontMemoire({ ...magasin.reponses, 'plugin:store|save': new Error('disque plein') }).installer();
    T.basculerTransitions(false);
    await vi.advanceTimersByTimeAsync(400);
    expect(avertir).toHaveBeenCalledWith('[Transitions] Sauvegarde config échouée :', 'disque plein');
  });
});
