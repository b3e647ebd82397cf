import { flushSync, mount, unmount } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { creerWidget } from '../../modeles/scenes/modele';
import * as S from '../../features/scenes/store';
import CanvasComposition from './CanvasComposition.svelte';
import { ajusterCanvas, masquesParNiveau, positionGlissee, seuilAtteint, tailleRedimensionnee, trousObs, urlMasque } from './geometrie';
import { CYAN_CENTRE, JAUNE_CENTRE, guidesAlignement, planGuides } from './guides';

describe('canvas arithmetic', () => {
  it.each([
    [960, 720, { scale: 0.5, offsetX: 0, offsetY: 90 }],
    [1920, 540, { scale: 0.5, offsetX: 480, offsetY: 0 }],
    [0, 500, null],
    [800, -1, null],
  ])('a %sx%s host gives %o', (l, h, attendu) => expect(ajusterCanvas(l, h)).toEqual(attendu));

  it('cuts each hole with the even-odd rule, the markup escaped, and masks a widget only by holes above it', () => {
    const widgets = [
      creerWidget('camera', { x: 100.4, y: 50, largeur: 200, hauteur: 100.6, zIndex: 3 }),
      creerWidget('vide', { x: 0, y: 0, largeur: 10, hauteur: 10, zIndex: 5, trouObs: true }),
      creerWidget('camera', { x: 1, y: 1, largeur: 1, hauteur: 1, zIndex: 9, visible: false }),
    ];
    const trous = trousObs(widgets);
    expect(urlMasque(trous)).toBe(
      "data:image/svg+xml;utf8,%3Csvg xmlns='http://www.w3.org/2000/svg' width='1920' height='1080'%3E" +
        "%3Cpath fill='white' fill-rule='evenodd' d='M0,0 L1920,0 L1920,1080 L0,1080 Z" +
        " M100,50 L100,151 L300,151 L300,50 Z M0,0 L0,10 L10,10 L10,0 Z'/%3E%3C/svg%3E",
    );
    const masque = masquesParNiveau(trous);
    expect(masque(2)).toBe(urlMasque(trous));
    expect(masque(4)).toBe(urlMasque([trous[1]]));
    expect(masque(5)).toBeNull();
  });

  it('starts a drag at 5 px, clamps a move to the canvas and a resize between its minimum and the edge', () => {
    expect([seuilAtteint(4, 0), seuilAtteint(3, 4), seuilAtteint(0, -5), seuilAtteint(3, 3)]).toEqual([false, true, true, false]);
    const taille = { largeur: 480, hauteur: 270 };
    expect(positionGlissee({ x: 700, y: 300 }, { dx: 5000, dy: -900 }, 0.5, taille)).toEqual({ x: 1440, y: 0 });
    expect(positionGlissee({ x: 700, y: 300 }, { dx: 10.3, dy: 4 }, 0.5, taille)).toEqual({ x: 721, y: 308 });
    expect(tailleRedimensionnee(taille, { dx: -9000, dy: -9000 }, 0.5, { x: 0, y: 0 })).toEqual({ largeur: 50, hauteur: 30 });
    expect(tailleRedimensionnee({ largeur: 100, hauteur: 100 }, { dx: 400, dy: 9000 }, 1, { x: 1800, y: 1000 })).toEqual({ largeur: 120, hauteur: 80 });
  });

  it('labels the four distances and marks the centre yellow within 6 px, cyan from 6 px on', () => {
    const plan = planGuides({ x: 100, y: 200, width: 300, height: 100 });
    expect(plan.etiquettes).toEqual([
      { texte: '100 px', x: 100, y: 18 },
      { texte: '1520 px', x: 400, y: 1062 },
      { texte: '200 px', x: 42, y: 200 },
      { texte: '780 px', x: 1878, y: 300 },
    ]);
    const centre = (ecart: number) => planGuides({ x: 720 + ecart, y: 100, width: 480, height: 100 }).centre;
    expect(centre(5)).toEqual({ couleur: JAUNE_CENTRE, largeur: 2.5, opacite: 0.95, rayon: 10, centre: true });
    expect(centre(6)).toEqual({ couleur: CYAN_CENTRE, largeur: 1.5, opacite: 0.6, rayon: 6, centre: false });
  });
});

describe('canvas component', () => {
  let monte: ReturnType<typeof mount> | null = null;
  const $ = (s: string) => document.querySelector<HTMLElement>(s);
  const coque = (id: string) => $(`.coque-widget[data-widget-id="${id}"]`)!;
  const pointeur = (cible: EventTarget, type: string, x: number, y: number) =>
    cible.dispatchEvent(new MouseEvent(type, { clientX: x, clientY: y, button: 0, bubbles: true }));

  beforeEach(() => {
    S.scenesStore.set(S.etatInitial());
    // Frames at once: each move lands before the test looks.
    vi.stubGlobal('requestAnimationFrame', (f: FrameRequestCallback) => (f(0), 0));
  });
  afterEach(async () => {
    vi.unstubAllGlobals();
    if (monte) await unmount(monte);
    monte = null;
    document.body.innerHTML = '';
    vi.restoreAllMocks();
  });

  it('on the broadcast page leaves a hole through what lies beneath it, not through what lies above', () => {
    S.hydrerScenesPourDiffusion({
      version: 1,
      widgets: [
        creerWidget('chat', { id: 'dessous', zIndex: 2 }),
        creerWidget('camera', { id: 'trou', x: 10, y: 20, largeur: 30, hauteur: 40, zIndex: 3 }),
        creerWidget('chat', { id: 'dessus', zIndex: 4 }),
      ],
    });
    monte = mount(CanvasComposition, { target: document.body, props: { readonly: true } });
    flushSync();
    const masque = (id: string) => coque(id).parentElement!.getAttribute('style') ?? '';
    expect(masque('dessous')).toContain('-webkit-mask-image: url("data:image/svg+xml;utf8,');
    expect(masque('dessous')).toContain('M10,20 L10,60 L40,60 L40,20 Z');
    expect(coque('dessus').parentElement!.classList.contains('canvas-1920')).toBe(true);
    expect($('.masque-fond')!.getAttribute('style')).toContain('M10,20 L10,60 L40,60 L40,20 Z');
    expect(coque('trou').querySelector('.corps')).toBeNull();
    expect($('.guides-alignement')).toBeNull();
  });

  it.each([
    ['the broadcast page draws nothing in an empty widget', true, [null, null], [true, true]],
    ['the dashboard keeps its placeholder there', false, ['vide', 'vide'], [false, false]],
  ])('%s', (_, readonly, textes, transparents) => {
    S.hydrerScenesPourDiffusion({
      version: 1,
      widgets: [
        creerWidget('vide', { id: 'vide', zIndex: 1 }),
        creerWidget('media', { id: 'sans-fichier', zIndex: 2 }),
        creerWidget('chat', { id: 'chat', zIndex: 3 }),
      ],
    });
    monte = mount(CanvasComposition, { target: document.body, props: { readonly } });
    flushSync();
    const texte = (id: string) => (coque(id).querySelector('.vide') ? 'vide' : null);
    expect([texte('vide'), texte('sans-fichier')]).toEqual(textes);
    expect(['vide', 'sans-fichier'].map((id) => coque(id).classList.contains('vide-diffusion'))).toEqual(transparents);
    expect(coque('chat').classList.contains('vide-diffusion')).toBe(false);
  });

  it('selects on a click after a 4 px move, moves after 5 px and swallows that click, and deselects outside', () => {
    S.ajouterWidget('vide', { id: 'a' } as never);
    S.ajouterWidget('chat', { id: 'b' } as never);
    monte = mount(CanvasComposition, { target: document.body, props: {} });
    flushSync();
    const a = coque('a');
    pointeur(a, 'pointerdown', 100, 100);
    expect(get(guidesAlignement).visible).toBe(true);
    pointeur(window, 'pointermove', 104, 100);
    pointeur(window, 'pointerup', 104, 100);
    a.click();
    flushSync();
    expect([get(S.widgetSelectionneId), get(S.widgetsActifs).map((w) => [w.id, w.x, w.zIndex])]).toEqual([
      'a',
      [
        ['a', 720, 2],
        ['b', 720, 1],
      ],
    ]);
    expect(get(guidesAlignement).visible).toBe(false);
    expect(coque('a').classList.contains('selectionne')).toBe(true);

    const b = coque('b');
    pointeur(b, 'pointerdown', 100, 100);
    pointeur(window, 'pointermove', 103, 104);
    expect(get(guidesAlignement).widgetRect).toEqual({ x: 723, y: 274, width: 480, height: 540 });
    pointeur(window, 'pointerup', 103, 104);
    b.click();
    expect(get(S.widgetsActifs).find((w) => w.id === 'b')).toMatchObject({ x: 723, y: 274, zIndex: 1 });
    expect(get(S.widgetSelectionneId)).toBe('a');

    $('.canvas-1920')!.click();
    expect(get(S.widgetSelectionneId)).toBeNull();
  });

  it('resizes from the handle, and leaves a locked widget in place', () => {
    S.ajouterWidget('vide', { id: 'a', verrouille: false } as never);
    monte = mount(CanvasComposition, { target: document.body, props: {} });
    flushSync();
    const poignee = coque('a').querySelector('.poignee')!;
    pointeur(poignee, 'pointerdown', 0, 0);
    pointeur(window, 'pointermove', -2000, -2000);
    pointeur(window, 'pointerup', 0, 0);
    expect(get(S.widgetsActifs)[0]).toMatchObject({ largeur: 50, hauteur: 30 });
    S.basculerVerrouillage('a');
    flushSync();
    expect(coque('a').querySelector('.poignee')).toBeNull();
    pointeur(coque('a'), 'pointerdown', 0, 0);
    pointeur(window, 'pointermove', 300, 300);
    expect(get(S.widgetsActifs)[0].x).toBe(720);
  });
});
