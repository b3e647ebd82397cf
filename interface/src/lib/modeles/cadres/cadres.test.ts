import { flushSync, mount, unmount } from 'svelte';
import { afterEach, describe, expect, it } from 'vitest';
import CanvasComposition from '../../vues/canvas/CanvasComposition.svelte';
import { cadreParDefaut, creerWidget } from '../scenes/modele';
import * as S from '../../features/scenes/store';
import { CATALOGUE_CADRES, CATEGORIES_CADRES, cadreActif, entreeCadre, formeDecoupe, personnalisable } from '../../features/cadres/index';
import { decoupeCadre, markupCadre, statistiquesMemo, viderMemo, type ProprietesCadre } from './dessin';
import { MEMBRES } from './membres';

const svg = (markup: string) => {
  const racine = new DOMParser().parseFromString(`<div>${markup}</div>`, 'text/html').body.firstElementChild!;
  return [...racine.children] as Element[];
};
const cadre = (p: ProprietesCadre) => markupCadre({ largeur: 480, hauteur: 270, idCadre: 'w-test', ...p });
const premierPoint = (decoupe: string | null) => decoupe?.match(/^path\('M([^ ]+)/)?.[1] ?? null;

describe('frames catalogue', () => {
  it('lists the 32 frames in order, 19 sorted categories, and which frames take the setting colours', () => {
    expect(CATALOGUE_CADRES.map((c) => c.id)).toEqual([
      'arrondis', 'carre', 'cyberpunk', 'metal-gear-solid', 'mecha-viewport', 'pixel-retro', 'naval-tech', 'automnal', 'biolum',
      'megadrive', 'street-of-rage', 'story', 'neon-pulse', 'hexagon', 'film-strip', 'sakura', 'matrix-rain', 'art-deco-gold',
      'vapor-wave', 'confetti', 'snow-flake', 'thin-line', 'circuit-board', 'dog-tag', 'diamond-cut', 'comic-burst', 'orbit-ring',
      'tribal-argent', 'scorpion-tribal', 'scorpion-rouge', 'anniversaire', 'jukebox-neon',
    ]);
    expect(CATEGORIES_CADRES).toEqual([
      'art-deco', 'bd', 'cinema', 'culture-jp', 'cyberspace', 'espace', 'festif', 'geometrique', 'minimaliste', 'musique', 'nature',
      'neon', 'retro-gaming', 'romantique', 'saisonnier', 'scifi', 'tactical', 'tribal', 'vaporwave',
    ]);
    expect(entreeCadre('inconnu')).toBeNull();
    expect(entreeCadre('__proto__')).toBeNull();
    const table: [string, boolean][] = [
      ['arrondis', true], ['carre', true], ['automnal', true], ['cyberpunk', false], ['blue-story', false], ['inconnu', false], ['', false],
    ];
    for (const [id, attendu] of table) expect(personnalisable(id), id).toBe(attendu);
  });

  it('gives every generated frame one palette per catalogue variant, the first being the default', () => {
    for (const entree of CATALOGUE_CADRES.slice(2)) {
      const membre = MEMBRES.get(entree.id)!;
      expect(Object.keys(membre.palettes), entree.id).toEqual(entree.variantes!.map((v) => v.id));
      for (const palette of Object.values(membre.palettes))
        for (const couleur of Object.values(palette)) expect(couleur, entree.id).toMatch(/^(#[0-9a-fA-F]{6})( #[0-9a-fA-F]{6})*$/);
    }
  });
});

describe('frame geometry', () => {
  it('sizes and places the box by the stroke and corner rules', () => {
    const racine = (p: ProprietesCadre) => svg(cadre(p))[0];
    const diamant = racine({ style: 'diamond-cut', strokeWidth: 4 });
    expect([diamant.getAttribute('width'), diamant.getAttribute('height'), diamant.getAttribute('viewBox')]).toEqual(['500', '290', '-10 -10 500 290']);
    expect(diamant.getAttribute('style')).toContain('top:-10px; left:-10px;');
    expect(diamant.getAttribute('preserveAspectRatio')).toBe('none');
    expect(premierPoint(decoupeCadre('diamond-cut', null, 480, 270, 4))).toBe('16,0');
    expect(premierPoint(decoupeCadre('diamond-cut', null, 40, 40, 20))).toBe('10,0');

    const arrondis = racine({ style: 'arrondis', strokeWidth: 4 });
    expect([arrondis.getAttribute('width'), arrondis.getAttribute('viewBox')]).toEqual(['484', '-2 -2 484 274']);
    expect(arrondis.querySelector('rect')!.getAttribute('rx')).toBe('8');
    expect(racine({ style: 'carre', strokeWidth: 0.2 }).querySelector('rect')!.getAttribute('stroke-width')).toBe('1');
  });

  it('clips "arrondis" with a corner of min(8, w/4, h/4), nothing for "carre", unknown styles or inactive frames', () => {
    expect(decoupeCadre('arrondis', null, 20, 20, 4)).toBe("path('M5,0 L15,0 Q20,0 20,5 L20,15 Q20,20 15,20 L5,20 Q0,20 0,15 L0,5 Q0,0 5,0 Z')");
    expect(decoupeCadre('carre', null, 480, 270, 4)).toBeNull();
    expect(decoupeCadre('inconnu', null, 480, 270, 4)).toBeNull();
    expect(decoupeCadre(null, null, 480, 270, 4)).toBeNull();
    const actifSansTrait = { ...cadreParDefaut(), style: 'diamond-cut', actif: true, strokeWidth: 0 };
    expect(cadreActif(actifSansTrait)).toBe(false);
    expect(cadreActif({ ...actifSansTrait, strokeWidth: 2 })).toBe(true);
    expect(cadreActif({ style: 'diamond-cut', actif: true })).toBe(true);
    expect(formeDecoupe({ style: 'diamond-cut', strokeWidth: 4 }, 480, 270)).toMatch(/^path\('M16,0 /);
  });

  // id, clip outline's first point (null: no clip shape), margin d, all at 480x270 with stroke 4.
  const MEMBRES_480: [string, string | null, number][] = [
    ['cyberpunk', '14,0', 12], ['metal-gear-solid', null, 6], ['mecha-viewport', '12,3.6', 10], ['pixel-retro', null, 12],
    ['naval-tech', '12,0', 8], ['automnal', '6,0', 14], ['biolum', null, 16], ['megadrive', '6,0', 8], ['street-of-rage', null, 18],
    ['story', '16,0', 12], ['neon-pulse', '12,0', 10], ['hexagon', '16,0', 10], ['film-strip', null, 4], ['sakura', '14,0', 12],
    ['matrix-rain', null, 6], ['art-deco-gold', '18,0', 12], ['vapor-wave', '4,0', 10], ['confetti', '10,0', 10],
    ['snow-flake', '12,0', 12], ['thin-line', '6,0', 4], ['circuit-board', '10,0', 8], ['dog-tag', '10,0', 6],
    ['diamond-cut', '16,0', 10], ['comic-burst', '12,0', 12], ['orbit-ring', '10,0', 12], ['tribal-argent', '20,0', 16],
    ['scorpion-tribal', '22,0', 18], ['scorpion-rouge', '22,0', 18], ['anniversaire', '16,0', 20], ['jukebox-neon', '0,75.60', 22],
  ];

  it.each(MEMBRES_480)('%s: clip %s, margin %i, unknown variant drawn as the default, no NaN', (id, point, d) => {
    expect(premierPoint(decoupeCadre(id, null, 480, 270, 4))).toBe(point);
    const markup = cadre({ style: id, strokeWidth: 4 });
    const [racine] = svg(markup);
    expect(racine.getAttribute('width')).toBe(String(480 + 2 * d));
    expect(racine.getAttribute('style')).toContain(`top:-${d}px`);
    expect(markup).not.toMatch(/NaN|undefined|null|Infinity/);
    const variantes = entreeCadre(id)!.variantes!;
    expect(cadre({ style: id, strokeWidth: 4, variante: 'pas-une-variante' })).toBe(cadre({ style: id, strokeWidth: 4, variante: variantes[0].id }));
    if (variantes.length > 1) expect(cadre({ style: id, strokeWidth: 4, variante: variantes[1].id })).not.toBe(markup);
    for (const [w, h, s] of [[40, 30, 20], [1920, 1080, 1], [120, 68, 3]])
      expect(markupCadre({ style: id, largeur: w, hauteur: h, strokeWidth: s, idCadre: 'x' })).not.toMatch(/NaN|undefined|Infinity/);
  });

  it('clamps the stroke per member: 1..20, and 2..24 for mecha-viewport and pixel-retro', () => {
    const marge = (id: string, s: number) => svg(cadre({ style: id, strokeWidth: s }))[0].getAttribute('style')!.match(/top:-([\d.]+)px/)![1];
    expect([marge('diamond-cut', 1), marge('diamond-cut', 30)]).toEqual(['10', '50']);
    expect([marge('pixel-retro', 1), marge('pixel-retro', 30)]).toEqual(['10', '32']);
    expect(premierPoint(decoupeCadre('mecha-viewport', null, 480, 270, 30))).toBe('67,21.6');
  });

  it('resolves the story aliases, the setting variant winning', () => {
    const story = (variante: string) => cadre({ style: 'story', variante });
    expect(cadre({ style: 'blue-story' })).toBe(story('blue'));
    expect(cadre({ style: 'blue-story', variante: 'green' })).toBe(story('green'));
    expect(story('blue')).not.toBe(story('green'));
  });
});

describe('frame markup', () => {
  const chiffres = (idCadre: string) => [...svg(markupCadre({ style: 'matrix-rain', largeur: 200, hauteur: 120, idCadre }))[0].querySelectorAll('text')].map((t) => t.textContent).join('');

  it('scatters decorations by the frame id: same id same digits, another id other digits', () => {
    expect(chiffres('w-a')).toBe(chiffres('w-a'));
    expect(chiffres('w-a')).not.toBe(chiffres('w-b'));
    expect(chiffres('w-a')).toMatch(/^[0-9]{20,}$/);
  });

  it('lets no typed text reach the markup: ids sanitised, colours checked, styles and variants looked up', () => {
    const hostile = '"><script>alert(1)</script><x y="';
    for (const style of ['arrondis', 'diamond-cut', 'matrix-rain', 'automnal']) {
      const markup = markupCadre({ style, idCadre: hostile, couleur: 'red" onload="x', couleurFin: `url(javascript:alert(1))`, variante: hostile, animationBordure: true });
      expect(markup, style).not.toMatch(/<script|onload|javascript|alert\(|<x /);
      for (const element of svg(markup)[0].querySelectorAll('[id]')) expect(element.id, style).toMatch(/^[A-Za-z0-9_-]+$/);
    }
    expect(markupCadre({ style: '<img src=x onerror=alert(1)>' })).toBe('');
    const stops = (p: ProprietesCadre) => [...svg(markupCadre({ style: 'arrondis', ...p }))[0].querySelectorAll('stop')].map((s) => s.getAttribute('stop-color'));
    expect(stops({ couleur: '#ABCdef', couleurFin: 'pas une couleur' })).toEqual(['#ABCdef', '#ABCdef']);
    expect(stops({ couleur: '#12345', couleurFin: '#000000' })).toEqual(['#ffffff', '#000000']);
    expect(svg(markupCadre({ style: 'arrondis', idCadre: 'a b/c' }))[0].querySelector('linearGradient')!.id).toBe('grad-cadre-a-b-c-arrondis');
  });

  it('adds the light trail when asked, except on the three tribal frames, which animate themselves', () => {
    const diamant = markupCadre({ style: 'diamond-cut', largeur: 480, hauteur: 270, idCadre: 'w-x', animationBordure: true });
    const [, trainee] = svg(diamant);
    expect(trainee.querySelector('filter')!.id).toBe('anim-glow-w-x-anim');
    expect(trainee.querySelector('path')!.getAttribute('stroke-dasharray')).toBe('180 1320');
    expect(trainee.getAttribute('viewBox')).toBe('-4 -4 488 278');
    expect(svg(markupCadre({ style: 'carre', animationBordure: true }))[1].querySelector('path')!.getAttribute('d')).toMatch(/^M0,0 /);
    for (const tribal of ['tribal-argent', 'scorpion-tribal', 'scorpion-rouge'])
      expect(markupCadre({ style: tribal, idCadre: 'w-x', animationBordure: true }), tribal).not.toContain('anim-glow');
    expect(markupCadre({ style: 'diamond-cut', animationBordure: false })).not.toContain('anim-glow');
  });

  it('never animates on every frame: decorative animations step through discrete values', () => {
    for (const entree of CATALOGUE_CADRES) {
      const markup = markupCadre({ style: entree.id, largeur: 480, hauteur: 270, idCadre: 'w-x', animationBordure: true });
      const animations = markup.match(/<animate[^>]*>/g) ?? [];
      for (const a of animations) expect(a, entree.id).toContain('calcMode="discrete"');
    }
  });
});

describe('frames on the canvas', () => {
  let monte: ReturnType<typeof mount> | null = null;
  afterEach(async () => {
    if (monte) await unmount(monte);
    monte = null;
    S.scenesStore.set(S.etatInitial());
  });

  it('computes only the resized widget frame again; a move computes none', () => {
    const etat = S.etatInitial();
    const scene = etat.scenes[0];
    scene.widgets = Array.from({ length: 30 }, (_, i) => creerWidget('vide', { id: `w_${i}`, x: i * 10, y: i * 5, largeur: 300 + i, hauteur: 200 }));
    scene.cadreWidget = { ...cadreParDefaut(), style: 'diamond-cut', variante: 'rubis', actif: true };
    S.scenesStore.set({ ...etat });
    viderMemo();
    monte = mount(CanvasComposition, { target: document.body, props: {} });
    flushSync();
    expect(document.querySelectorAll('.cadre-svg svg')).toHaveLength(30);
    expect(statistiquesMemo.calculs).toBe(30);
    S.deplacerWidget('w_3', 500, 400);
    flushSync();
    expect(statistiquesMemo.calculs).toBe(30);
    S.redimensionnerWidget('w_3', 640, 360);
    flushSync();
    expect(statistiquesMemo.calculs).toBe(31);
    expect(document.querySelector('[data-widget-id="w_3"] .cadre-svg svg')!.getAttribute('width')).toBe('660');
  });
});
