// Nature and celebration frames: automnal, biolum, sakura, snow-flake, story, confetti, anniversaire.
import {
  clignote,
  coeur,
  coins,
  contourArrondi,
  contourBoucle,
  degrade,
  eclaircir,
  etoile,
  hasard,
  lueur,
  n,
  repartir,
} from './commun';
import type { Membre } from './membre';

type Quatre = { principal: string; profond: string; clair: string; accent: string };
/** Points along the four edges about every `pas`, corners excluded, with the edge's direction in degrees. */
function lelongDesBords(w: number, h: number, r: number, pas: number, decalage: number): [number, number, number][] {
  return [
    ...repartir(r, w - r, pas).map((x): [number, number, number] => [x, -decalage, 0]),
    ...repartir(r, h - r, pas).map((y): [number, number, number] => [w + decalage, y, 90]),
    ...repartir(r, w - r, pas).map((x): [number, number, number] => [w - x, h + decalage, 180]),
    ...repartir(r, h - r, pas).map((y): [number, number, number] => [-decalage, h - y, 270]),
  ];
}

export const automnal: Membre<{ beige: string; brun: string; or: string; cuivre: string; sienne: string }> = {
  id: 'automnal',
  trait: [2, 20, 6],
  coin: (s) => Math.max(6, Math.round(1.5 * s)),
  marge: (s) => s / 2 + Math.max(12, Math.round(2.5 * s)),
  palettes: { defaut: { beige: '#F5F5DC', brun: '#8B4513', or: '#B8860B', cuivre: '#CD853F', sienne: '#A0522D' } },
  contour: (g) => contourArrondi(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r, d } = g;
    const grad = g.id('grad-automne');
    const t = Math.max(16, d * 1.6);
    // A leaf pointing along +x from the origin, with its midrib and two veins.
    const feuille = (x: number, y: number, angle: number, couleur: string, echelle: number) =>
      `<g transform="translate(${n(x)},${n(y)}) rotate(${n(angle)}) scale(${n(echelle)})">` +
      `<path d="M0,0 C${n(t * 0.3)},${n(-t * 0.45)} ${n(t * 0.8)},${n(-t * 0.35)} ${n(t)},0 C${n(t * 0.8)},${n(t * 0.35)} ${n(t * 0.3)},${n(t * 0.45)} 0,0 Z" fill="${couleur}"/>` +
      `<path d="M0,0 L${n(t * 0.95)},0 M${n(t * 0.35)},0 L${n(t * 0.55)},${n(-t * 0.18)} M${n(t * 0.5)},0 L${n(t * 0.7)},${n(t * 0.16)}" stroke="${p.beige}" stroke-width="${n(t * 0.04)}" fill="none"/></g>`;
    const angles = [225, 315, 45, 135];
    const feuilles = coins(w, h)
      .map(([x, y], i) => {
        const a = angles[i];
        return (
          feuille(x, y, a - 25, p.sienne, 1) +
          feuille(x, y, a + 20, g.couleur, 0.85) +
          feuille(x, y, a + 65, p.cuivre, 0.7) +
          `<circle cx="${n(x + Math.cos(((a + 40) * Math.PI) / 180) * t * 0.9)}" cy="${n(y + Math.sin(((a + 40) * Math.PI) / 180) * t * 0.9)}" r="${n(t * 0.07)}" fill="${p.or}"/>`
        );
      })
      .join('');
    return (
      `<defs>${degrade(grad, [[0, p.brun], [25, g.couleur], [50, p.or], [75, g.couleurFin], [100, p.cuivre]])}</defs>` +
      `<path d="${contourArrondi(w, h, r)}" fill="none" stroke="url(#${grad})" stroke-width="${n(s)}"/>` +
      feuilles
    );
  },
};

type Biolum = { cNeon: string; cTurquoise: string; cPale: string; cDark: string; cDeep: string };
export const biolum: Membre<Biolum> = {
  id: 'biolum',
  coin: () => 0,
  marge: (s) => s / 2 + Math.max(14, Math.round(3.5 * s)),
  palettes: {
    defaut: { cNeon: '#39ff14', cTurquoise: '#1de9b6', cPale: '#ccffe0', cDark: '#04361f', cDeep: '#011a0f' },
    'bleu-abysse': { cNeon: '#00aaff', cTurquoise: '#00e5ff', cPale: '#cdf3ff', cDark: '#032c4d', cDeep: '#010f1f' },
    'violet-toxique': { cNeon: '#cc44ff', cTurquoise: '#7cff4f', cPale: '#f0ccff', cDark: '#2c0a3d', cDeep: '#12041a' },
    'rouge-champignon': { cNeon: '#ff4488', cTurquoise: '#ffb347', cPale: '#ffd6e5', cDark: '#3d0a1c', cDeep: '#1a040b' },
  },
  contour: null,
  dessiner(g, p) {
    const { w, h, s, d } = g;
    const glow = g.id('glow-biolum');
    const a = d * 0.35;
    // A tendril winding along an edge: quadratic waves of one period every `pas` units.
    const vrille = (longueur: number, phase: number) => {
      const pas = Math.max(40, 12 * s);
      let trace = `M0,0`;
      for (let x = 0, k = phase; x < longueur; x += pas / 2, k++) {
        const fin = Math.min(longueur, x + pas / 2);
        trace += ` Q${n((x + fin) / 2)},${n(k % 2 ? a : -a)} ${n(fin)},0`;
      }
      return trace;
    };
    const bord = (x: number, y: number, angle: number, longueur: number, phase: number) =>
      `<path d="${vrille(longueur, phase)}" transform="translate(${n(x)},${n(y)}) rotate(${angle})"/>`;
    const points = lelongDesBords(w, h, 0, Math.max(45, 10 * s), d * 0.3)
      .map(([x, y], i) => {
        const t = hasard(g.graine, i, 5.17, 7331.3);
        return `<circle cx="${n(x + (t - 0.5) * 10)}" cy="${n(y + (t - 0.5) * 6)}" r="${n(Math.max(1, s * (0.25 + 0.5 * t)))}" fill="${t > 0.5 ? p.cPale : p.cTurquoise}"/>`;
      })
      .join('');
    return (
      `<defs>${lueur(glow, [3, 6])}</defs>` +
      `<rect x="0" y="0" width="${n(w)}" height="${n(h)}" fill="none" stroke="${p.cDark}" stroke-width="${n(s)}"/>` +
      `<g fill="none" stroke="${p.cNeon}" stroke-width="${n(Math.max(1, 0.45 * s))}" filter="url(#${glow})" stroke-linecap="round">` +
      bord(0, 0, 0, w, 0) +
      bord(w, 0, 90, h, 1) +
      bord(w, h, 180, w, 0) +
      bord(0, h, 270, h, 1) +
      `</g><g filter="url(#${glow})">${points}</g>`
    );
  },
};

// A petal pointing along +x from the origin.
const petale = (t: number, couleur: string, opacite = 1) =>
  `<path d="M0,0 C${n(t * 0.2)},${n(-t * 0.45)} ${n(t * 0.85)},${n(-t * 0.4)} ${n(t)},${n(-t * 0.08)} L${n(t * 0.9)},0 L${n(t)},${n(t * 0.08)} ` +
  `C${n(t * 0.85)},${n(t * 0.4)} ${n(t * 0.2)},${n(t * 0.45)} 0,0 Z" fill="${couleur}" opacity="${n(opacite)}"/>`;

export const sakura: Membre<Quatre> = {
  id: 'sakura',
  coin: (s) => Math.max(10, Math.round(3.5 * s)),
  marge: (s) => Math.max(12, 3 * s),
  palettes: {
    'rose-pale': { principal: '#ff69b4', profond: '#c2185b', clair: '#ffe4f1', accent: '#ffb7d5' },
    'blanc-pure': { principal: '#e8d5d5', profond: '#9e8585', clair: '#ffffff', accent: '#fff5f7' },
    crepuscule: { principal: '#9b59b6', profond: '#4a235a', clair: '#f5d5ff', accent: '#f78fb3' },
  },
  contour: (g) => contourArrondi(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r, d } = g;
    const grand = Math.max(12, d * 1.1);
    const fleur = (x: number, y: number, taille: number, rotation: number) =>
      `<g transform="translate(${n(x)},${n(y)}) rotate(${n(rotation)})">` +
      [0, 72, 144, 216, 288].map((a) => `<g transform="rotate(${a})">${petale(taille, p.accent, 0.95)}</g>`).join('') +
      `<circle r="${n(taille * 0.16)}" fill="${p.profond}"/></g>`;
    const petits = lelongDesBords(w, h, r, 80, d * 0.35)
      .map(([x, y, a], i) => `<g transform="translate(${n(x)},${n(y)}) rotate(${n(a + 360 * hasard(g.graine, i, 9.31, 3911.3))})">${petale(Math.max(5, d * 0.45), p.clair, 0.85)}</g>`)
      .join('');
    return (
      `<path d="${contourArrondi(w, h, r)}" fill="none" stroke="${p.principal}" stroke-width="${n(s)}"/>` +
      petits +
      coins(w, h)
        .map(([x, y], i) => fleur(x, y, grand * 0.55, i * 17))
        .join('')
    );
  },
};

export const snowFlake: Membre<Quatre> = {
  id: 'snow-flake',
  coin: (s) => Math.max(10, Math.round(3 * s)),
  marge: (s) => Math.max(12, 3 * s),
  palettes: {
    'glace-pale': { principal: '#b0e0e6', profond: '#5f9ea0', clair: '#ffffff', accent: '#e0ffff' },
    'nuit-polaire': { principal: '#4682b4', profond: '#1c3a5a', clair: '#e6f0ff', accent: '#9fc5e8' },
    'aurore-boreale': { principal: '#40e0d0', profond: '#1b6f68', clair: '#f0fff8', accent: '#b388ff' },
  },
  contour: (g) => contourArrondi(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r, d } = g;
    const [grad, glow] = ['grad-neige', 'glow-neige'].map(g.id);
    // Six branches with two small barbs each.
    const flocon = (x: number, y: number, t: number) => {
      const branche = `M0,0 L0,${n(-t)} M0,${n(-t * 0.55)} L${n(-t * 0.25)},${n(-t * 0.8)} M0,${n(-t * 0.55)} L${n(t * 0.25)},${n(-t * 0.8)}`;
      return `<g transform="translate(${n(x)},${n(y)})">${[0, 60, 120, 180, 240, 300].map((a) => `<path d="${branche}" transform="rotate(${a})"/>`).join('')}</g>`;
    };
    return (
      `<defs>${degrade(grad, [[0, p.clair], [50, p.principal], [100, p.profond]])}${lueur(glow, [1.5])}</defs>` +
      `<path d="${contourArrondi(w, h, r)}" fill="none" stroke="url(#${grad})" stroke-width="${n(s)}"/>` +
      `<g fill="none" stroke="${p.clair}" stroke-width="${n(Math.max(0.8, 0.3 * s))}" stroke-linecap="round" filter="url(#${glow})">` +
      coins(w, h)
        .map(([x, y]) => flocon(x, y, Math.max(8, d * 0.9)))
        .join('') +
      `</g><g fill="none" stroke="${p.accent}" stroke-width="${n(Math.max(0.6, 0.2 * s))}" stroke-linecap="round">` +
      lelongDesBords(w, h, r, 75, d * 0.45)
        .map(([x, y]) => flocon(x, y, Math.max(3, d * 0.3)))
        .join('') +
      `</g>`
    );
  },
};

type Story = { vif: string; clair: string; profond: string; pale: string };
const story = (vif: string, profond: string): Story => ({ vif, clair: eclaircir(vif, 0.4), profond, pale: eclaircir(vif, 0.8) });

export const storyCadre: Membre<Story> = {
  id: 'story',
  coin: (s) => Math.max(12, Math.round(4 * s)),
  marge: (s) => Math.max(Math.max(8, 3 * s), Math.max(10, 2.5 * s)),
  palettes: {
    pink: story('#ff4d8d', '#b3245a'),
    blue: story('#4d88ff', '#1f4fb3'),
    purple: story('#8c4dff', '#5224b3'),
    green: story('#4dff88', '#1fa852'),
    orange: story('#ff884d', '#b3531f'),
    yellow: story('#ffd700', '#b39600'),
  },
  contour: (g) => contourBoucle(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r, d } = g;
    const grad = g.id('grad-story');
    return (
      `<defs>${degrade(grad, [[0, p.clair], [50, p.vif], [100, p.profond]])}</defs>` +
      `<path d="${contourBoucle(w, h, r)}" fill="none" stroke="url(#${grad})" stroke-width="${n(s)}" stroke-linejoin="round"/>` +
      `<g fill="${p.pale}" opacity="0.9">${lelongDesBords(w, h, r, 70, d * 0.5)
        .map(([x, y]) => `<path d="${coeur(x, y, Math.max(4, d * 0.45))}"/>`)
        .join('')}</g>` +
      `<g fill="#ffffff" stroke="${p.vif}" stroke-width="${n(Math.max(0.75, 0.25 * s))}">${coins(w, h)
        .map(([x, y]) => `<path d="${coeur(x, y, Math.max(8, d * 1.1))}"/>`)
        .join('')}</g>`
    );
  },
};

export const confetti: Membre<{ bordure: string; confettis: string }> = {
  id: 'confetti',
  coin: (s) => Math.max(8, Math.round(2.5 * s)),
  marge: (s) => Math.max(10, 2.5 * s),
  palettes: {
    multicolore: { bordure: '#ff6b6b', confettis: '#ff6b6b #ffd93d #6bcb77 #4d96ff #c77dff #ff9f1c #2ec4b6 #f15bb5' },
    'pastel-fete': { bordure: '#ffb6c1', confettis: '#ffb6c1 #ffdac1 #e2f0cb #b5ead7 #c7ceea #f8c8dc #fdfd96 #aec6cf' },
    'or-argent': { bordure: '#d4af37', confettis: '#d4af37 #c0c0c0 #f5d76e #e5e4e2 #b8860b #a8a9ad #ffd700 #dcdcdc' },
  },
  contour: (g) => contourArrondi(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r, d } = g;
    const couleurs = p.confettis.split(' ');
    const perimetre = 2 * (w + h);
    const morceaux = Array.from({ length: 20 }, (_, i) => {
      const a = hasard(g.graine, i * 4, 17.345, 98765.4321);
      const b = hasard(g.graine, i * 4 + 1, 17.345, 98765.4321);
      const c = hasard(g.graine, i * 4 + 2, 17.345, 98765.4321);
      // A place along the perimeter, pushed into the margin around the edge.
      let t = a * perimetre;
      const ecart = (b - 0.5) * d;
      let [x, y] = [0, 0];
      if (t < w) [x, y] = [t, ecart];
      else if ((t -= w) < h) [x, y] = [w + ecart, t];
      else if ((t -= h) < w) [x, y] = [w - t, h + ecart];
      else [x, y] = [ecart, h - (t - w)];
      const couleur = couleurs[Math.floor(c * 8) % 8];
      const taille = Math.max(3, d * (0.3 + 0.3 * b));
      const rotation = n(c * 360);
      const forme = i % 3;
      if (forme === 0) return `<path d="M0,${n(-taille / 2)} L${n(taille / 2)},${n(taille / 2)} L${n(-taille / 2)},${n(taille / 2)} Z" fill="${couleur}" transform="translate(${n(x)},${n(y)}) rotate(${rotation})"/>`;
      if (forme === 1) return `<circle cx="${n(x)}" cy="${n(y)}" r="${n(taille / 2.5)}" fill="${couleur}"/>`;
      return `<rect x="${n(-taille / 2)}" y="${n(-taille / 6)}" width="${n(taille)}" height="${n(taille / 3)}" fill="${couleur}" transform="translate(${n(x)},${n(y)}) rotate(${rotation})"/>`;
    }).join('');
    return `<path d="${contourArrondi(w, h, r)}" fill="none" stroke="${p.bordure}" stroke-width="${n(s)}"/>${morceaux}`;
  },
};

type Fete = Record<
  | 'bordureA' | 'bordureB' | 'bordureC' | 'bordureD' | 'bordureClair' | 'ballon1' | 'ballon2' | 'ballon3' | 'ballon4' | 'ballonClair'
  | 'ruban' | 'gateau' | 'gateauGlaçage' | 'gateauCreme' | 'bougie' | 'flamme' | 'flammeClair' | 'etoile',
  string
>;
const fete = (a: string, b: string, c: string, d: string, ruban: string, gateau: string): Fete => ({
  bordureA: a,
  bordureB: b,
  bordureC: c,
  bordureD: d,
  bordureClair: '#ffffff',
  ballon1: a,
  ballon2: b,
  ballon3: c,
  ballon4: d,
  ballonClair: '#ffffff',
  ruban,
  gateau,
  gateauGlaçage: eclaircir(a, 0.6),
  gateauCreme: '#fff8e7',
  bougie: eclaircir(b, 0.3),
  flamme: '#ff9f1c',
  flammeClair: '#ffe66d',
  etoile: '#ffd700',
});

export const anniversaire: Membre<Fete> = {
  id: 'anniversaire',
  coin: (s) => Math.max(14, Math.round(4 * s)),
  marge: (s) => Math.max(20, 5 * s),
  palettes: {
    multicolore: fete('#ff6ec7', '#4d96ff', '#6bcb77', '#ffd93d', '#ff4d6d', '#8d5524'),
    'rose-pastel': fete('#ffb3d9', '#ffd6e8', '#f8c8dc', '#fce1e4', '#ff8fab', '#f4a6c1'),
    'bleu-nuit': fete('#4a6fa5', '#6b8cce', '#2c3e70', '#a3bffa', '#c0c0c0', '#2c3e70'),
  },
  contour: (g) => contourArrondi(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r, d } = g;
    const grad = g.id('grad-fete');
    const ballon = (x: number, y: number, couleur: string, dx: number) =>
      `<path d="M${n(x)},${n(y + d * 0.45)} q${n(dx * 0.3)},${n(d * 0.3)} 0,${n(d * 0.6)}" stroke="${p.ruban}" stroke-width="0.8" fill="none"/>` +
      `<ellipse cx="${n(x)}" cy="${n(y)}" rx="${n(d * 0.5)}" ry="${n(d * 0.62)}" fill="${couleur}"/>` +
      `<ellipse cx="${n(x - d * 0.15)}" cy="${n(y - d * 0.2)}" rx="${n(d * 0.1)}" ry="${n(d * 0.16)}" fill="${p.ballonClair}" opacity="0.6"/>`;
    const ballons = [p.ballon1, p.ballon2, p.ballon3, p.ballon4];
    const [gx, gy, gl] = [w / 2, -d * 0.35, Math.max(30, d * 2.2)];
    const gateau =
      `<rect x="${n(gx - gl / 2)}" y="${n(gy)}" width="${n(gl)}" height="${n(d * 0.8)}" rx="2" fill="${p.gateau}"/>` +
      `<rect x="${n(gx - gl / 2)}" y="${n(gy)}" width="${n(gl)}" height="${n(d * 0.15)}" rx="2" fill="${p.gateauGlaçage}"/>` +
      `<rect x="${n(gx - gl / 2)}" y="${n(gy + d * 0.3)}" width="${n(gl)}" height="${n(d * 0.06)}" fill="${p.gateauCreme}"/>` +
      `<rect x="${n(gx - 1.5)}" y="${n(gy - d * 0.4)}" width="3" height="${n(d * 0.4)}" fill="${p.bougie}"/>` +
      `<ellipse cx="${n(gx)}" cy="${n(gy - d * 0.5)}" rx="${n(d * 0.09)}" ry="${n(d * 0.16)}" fill="${p.flamme}">${clignote('ry', [n(d * 0.16), n(d * 0.12), n(d * 0.18), n(d * 0.14)], 0.8)}</ellipse>` +
      `<ellipse cx="${n(gx)}" cy="${n(gy - d * 0.47)}" rx="${n(d * 0.04)}" ry="${n(d * 0.08)}" fill="${p.flammeClair}"/>`;
    const noeud = (x: number, y: number) =>
      `<path d="M${n(x)},${n(y)} l${n(-d * 0.4)},${n(-d * 0.25)} l0,${n(d * 0.5)} Z M${n(x)},${n(y)} l${n(d * 0.4)},${n(-d * 0.25)} l0,${n(d * 0.5)} Z" fill="${p.ruban}"/>` +
      `<circle cx="${n(x)}" cy="${n(y)}" r="${n(d * 0.1)}" fill="${p.bordureClair}"/>`;
    const etoiles = lelongDesBords(w, h, r, 160, d * 0.6)
      .map(([x, y], i) => {
        const t = hasard(g.graine, i, 11.7, 5711.1);
        const forme = `<path d="${etoile(x, y, Math.max(2.5, d * 0.18), Math.max(1, d * 0.07), 5)}" fill="${p.etoile}">`;
        return i % 3 === 0 ? `${forme}${clignote('opacity', [1, 0.3], 1.5 + t)}</path>` : `${forme}</path>`;
      })
      .join('');
    const points = lelongDesBords(w, h, r, Math.max(18, 4 * s), 0)
      .map(([x, y], i) => `<circle cx="${n(x)}" cy="${n(y)}" r="${n(Math.max(1, 0.3 * s))}" fill="${ballons[i % 4]}"/>`)
      .join('');
    return (
      `<defs>${degrade(grad, [[0, p.bordureA], [33, p.bordureB], [66, p.bordureC], [100, p.bordureD]])}</defs>` +
      etoiles +
      `<path d="${contourArrondi(w, h, r)}" fill="none" stroke="url(#${grad})" stroke-width="${n(s)}"/>` +
      points +
      coins(w, h, -d * 0.1)
        .map(([x, y], i) => ballon(x, y - d * 0.1, ballons[i], i % 2 ? -1 : 1))
        .join('') +
      noeud(0, h / 2) +
      noeud(w, h / 2) +
      gateau
    );
  },
};

