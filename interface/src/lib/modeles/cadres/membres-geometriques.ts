// Cut and metal frames: diamond-cut, hexagon, art-deco-gold, thin-line, dog-tag, circuit-board.
import {
  contourArrondi,
  contourDemiOctogone,
  contourOctogone,
  coins,
  degrade,
  losange,
  lueur,
  n,
  nuances,
  polygone,
  repartir,
} from './commun';
import type { Geometrie, Membre } from './membre';

type Quatre = { principal: string; profond: string; clair: string; accent: string };
const clip = (id: string, d: string) => `<clipPath id="${id}"><path d="${d}"/></clipPath>`;
/** The outline moved inward and shrunk by a fraction of the stroke: a bevel inside the frame. */
const biseau = (g: Geometrie, contour: string, couleur: string, largeur: number, opacite: number) =>
  `<path d="${contour}" fill="none" stroke="${couleur}" stroke-width="${n(largeur)}" opacity="${n(opacite)}" ` +
  `transform="translate(${n(0.6 * g.s)},${n(0.6 * g.s)}) scale(${n4(Math.max(0.01, 1 - (1.2 * g.s) / g.w))},${n4(Math.max(0.01, 1 - (1.2 * g.s) / g.h))})"/>`;
const n4 = (x: number) => String(Math.round(x * 10000) / 10000);
const milieux = (w: number, h: number): [number, number][] => [
  [w / 2, 0],
  [w, h / 2],
  [w / 2, h],
  [0, h / 2],
];

export const diamondCut: Membre<Quatre> = {
  id: 'diamond-cut',
  coin: (s) => Math.max(12, Math.round(4 * s)),
  marge: (s) => Math.max(10, 2.5 * s),
  palettes: {
    cristal: { principal: '#e0e0e0', profond: '#a0a0a0', clair: '#ffffff', accent: '#d0d0ff' },
    saphir: { principal: '#4169e1', profond: '#1a3a8b', clair: '#6495ed', accent: '#b0c4de' },
    rubis: { principal: '#e0115f', profond: '#8b0a3a', clair: '#ff6b9d', accent: '#ffb6c1' },
    emeraude: { principal: '#50c878', profond: '#1a6b3a', clair: '#7fffd4', accent: '#c1ffc1' },
    amethyste: { principal: '#9966cc', profond: '#663399', clair: '#c4b5fd', accent: '#e6e6fa' },
  },
  contour: (g) => contourOctogone(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r } = g;
    const contour = contourOctogone(w, h, r);
    const [grad, facet, glow, cl] = ['grad-diamond', 'facet-diamond', 'glow-diamond', 'clip-diamond'].map(g.id);
    const C = Math.max(6, 2 * s);
    const gemme = (cx: number, cy: number) => {
      const trait = (x1: number, y1: number, x2: number, y2: number) =>
        `<line x1="${n(cx + x1)}" y1="${n(cy + y1)}" x2="${n(cx + x2)}" y2="${n(cy + y2)}"/>`;
      return (
        `<path d="${losange(cx, cy, C)}" fill="url(#${facet})" stroke="${p.principal}" stroke-width="${n(Math.max(1, 0.3 * s))}" opacity="0.85"/>` +
        `<g stroke="${p.clair}" stroke-width="${n(Math.max(0.5, 0.15 * s))}" opacity="0.6">` +
        trait(0, -C, -C / 2, -0.3 * C) +
        trait(0, -C, C / 2, -0.3 * C) +
        trait(C, 0, C / 2, 0.3 * C) +
        trait(-C, 0, -C / 2, 0.3 * C) +
        trait(0, C, -0.3 * C, C / 2) +
        trait(0, C, 0.3 * C, C / 2) +
        `</g>`
      );
    };
    const petite = Math.max(3, 0.7 * s);
    return (
      `<defs>${degrade(grad, [[0, p.clair], [50, p.principal], [100, p.profond]])}` +
      `${degrade(facet, [[0, p.clair, 0.8], [100, p.accent, 0.3]])}${lueur(glow, [3])}${clip(cl, contour)}</defs>` +
      `<g clip-path="url(#${cl})" filter="url(#${glow})"><path d="${contour}" fill="none" stroke="url(#${grad})" stroke-width="${n(s)}" stroke-linejoin="miter"/></g>` +
      biseau(g, contour, p.accent, Math.max(1, 0.15 * s), 0.4) +
      `<g filter="url(#${glow})">${gemme(r / 2, r / 2)}${gemme(w - r / 2, r / 2)}${gemme(r / 2, h - r / 2)}${gemme(w - r / 2, h - r / 2)}</g>` +
      `<g opacity="0.6">${milieux(w, h)
        .map(([x, y]) => `<path d="${losange(x, y, petite)}" fill="${p.principal}" fill-opacity="0.7"/>`)
        .join('')}</g>`
    );
  },
};

export const hexagon: Membre<{ principal: string; profond: string; clair: string }> = {
  id: 'hexagon',
  coin: (s) => Math.max(12, Math.round(4 * s)),
  marge: (s) => Math.max(10, 2.5 * s),
  palettes: {
    ambre: { principal: '#f59e0b', profond: '#92400e', clair: '#fde68a' },
    azure: { principal: '#0ea5e9', profond: '#075985', clair: '#bae6fd' },
    emerald: { principal: '#10b981', profond: '#065f46', clair: '#a7f3d0' },
    violet: { principal: '#8b5cf6', profond: '#4c1d95', clair: '#ddd6fe' },
    steel: { principal: '#64748b', profond: '#1e293b', clair: '#e2e8f0' },
  },
  contour: (g) => contourDemiOctogone(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r } = g;
    const contour = contourDemiOctogone(w, h, r);
    const [grad, glow] = ['grad-hexagon', 'glow-hexagon'].map(g.id);
    const R = Math.max(5, 1.4 * s);
    const hexa = (x: number, y: number, rayon: number) =>
      `<path d="${polygone(x, y, rayon, 6, 30)}" fill="none" stroke="${p.clair}" stroke-width="${n(Math.max(1, 0.3 * s))}"/>`;
    const proches = coins(w, h, r * 0.75).map(([x, y]) => hexa(x, y, R)).join('');
    return (
      `<defs>${degrade(grad, [[0, p.clair], [50, p.principal], [100, p.profond]])}${lueur(glow, [3])}</defs>` +
      `<path d="${contour}" fill="none" stroke="url(#${grad})" stroke-width="${n(s)}" filter="url(#${glow})" stroke-linejoin="miter"/>` +
      biseau(g, contour, p.clair, Math.max(1, 0.15 * s), 0.35) +
      `<g filter="url(#${glow})" opacity="0.9">${proches}${hexa(w / 2, 0, R * 0.6)}${hexa(w / 2, h, R * 0.6)}</g>`
    );
  },
};

export const artDecoGold: Membre<Quatre & { fond: string }> = {
  id: 'art-deco-gold',
  coin: (s) => Math.max(14, Math.round(4.5 * s)),
  marge: (s) => Math.max(12, 3 * s),
  palettes: {
    'or-noir': { principal: '#d4af37', profond: '#8a6d1c', clair: '#f5e6a8', accent: '#d4af37', fond: '#111111' },
    'or-ivoire': { principal: '#c9a227', profond: '#7a5c10', clair: '#fffff0', accent: '#f0e68c', fond: '#fffff0' },
    'cuivre-noir': { principal: '#b87333', profond: '#6b3e17', clair: '#f0c39a', accent: '#da8a47', fond: '#111111' },
  },
  contour: (g) => contourOctogone(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r } = g;
    const contour = contourOctogone(w, h, r);
    const grad = g.id('grad-deco');
    // A fan of three quarter circles and its rays, opening from the corner into the frame.
    const eventail = (x: number, y: number, sx: number, sy: number) => {
      const arcs = [1, 0.7, 0.4]
        .map((k) => {
          const a = r * k;
          return `<path d="M${n(x + sx * a)},${n(y)} A${n(a)},${n(a)} 0 0 ${sx * sy > 0 ? 1 : 0} ${n(x)},${n(y + sy * a)}" fill="none"/>`;
        })
        .join('');
      const rayons = [22.5, 45, 67.5]
        .map((deg) => {
          const t = (deg * Math.PI) / 180;
          return `<line x1="${n(x)}" y1="${n(y)}" x2="${n(x + sx * r * Math.cos(t))}" y2="${n(y + sy * r * Math.sin(t))}"/>`;
        })
        .join('');
      return arcs + rayons;
    };
    const m = Math.max(2.5, 0.8 * s);
    return (
      `<defs>${degrade(grad, [[0, p.clair], [50, p.principal], [100, p.profond]])}</defs>` +
      `<path d="${contour}" fill="none" stroke="${p.fond}" stroke-width="${n(s * 1.8)}" opacity="0.55"/>` +
      `<path d="${contour}" fill="none" stroke="url(#${grad})" stroke-width="${n(s)}" stroke-linejoin="miter"/>` +
      `<g stroke="${p.accent}" stroke-width="${n(Math.max(0.75, 0.2 * s))}" opacity="0.85">` +
      eventail(r / 2, r / 2, 1, 1) +
      eventail(w - r / 2, r / 2, -1, 1) +
      eventail(w - r / 2, h - r / 2, -1, -1) +
      eventail(r / 2, h - r / 2, 1, -1) +
      `</g>` +
      milieux(w, h)
        .map(([x, y]) => `<path d="${losange(x, y, m * 1.6)}" fill="${p.principal}" stroke="${p.clair}" stroke-width="${n(Math.max(0.5, 0.15 * s))}"/>`)
        .join('')
    );
  },
};

export const thinLine: Membre<{ principal: string; accent: string }> = {
  id: 'thin-line',
  coin: (s) => Math.max(6, Math.round(1.5 * s)),
  marge: (s) => Math.max(4, s),
  palettes: {
    graphite: { principal: '#2d2d2d', accent: '#6b6b6b' },
    argent: { principal: '#a0a0a0', accent: '#e0e0e0' },
    'blanc-pure': { principal: '#ffffff', accent: '#d4d4d4' },
  },
  contour: (g) => contourArrondi(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, d } = g;
    const fin = Math.max(1, s / 2);
    const bras = Math.max(8, 3 * s);
    const e = d * 0.6;
    const equerre = ([x, y]: [number, number], sx: number, sy: number) =>
      `<path d="M${n(x)},${n(y + sy * bras)} L${n(x)},${n(y)} L${n(x + sx * bras)},${n(y)}" fill="none"/>`;
    return (
      `<path d="${contourArrondi(w, h, g.r)}" fill="none" stroke="${p.principal}" stroke-width="${n(fin)}"/>` +
      `<g stroke="${p.accent}" stroke-width="${n(fin)}" stroke-linecap="square">` +
      equerre([-e, -e], 1, 1) +
      equerre([w + e, -e], -1, 1) +
      equerre([w + e, h + e], -1, -1) +
      equerre([-e, h + e], 1, -1) +
      `</g>` +
      milieux(w, h)
        .map(([x, y]) => `<circle cx="${n(x)}" cy="${n(y)}" r="${n(Math.max(1.5, 0.5 * s))}" fill="${p.accent}"/>`)
        .join('')
    );
  },
};

export const dogTag: Membre<Quatre> = {
  id: 'dog-tag',
  coin: (s) => Math.max(8, Math.round(2.5 * s)),
  marge: (s) => Math.max(6, 1.5 * s),
  palettes: {
    acier: { principal: '#71797e', profond: '#3b4043', clair: '#d5dade', accent: '#a9b2b7' },
    bronze: { principal: '#a87333', profond: '#5c3b14', clair: '#e8c39a', accent: '#cd7f32' },
    'noir-mat': { principal: '#2a2a2a', profond: '#0d0d0d', clair: '#6a6a6a', accent: '#4a4a4a' },
  },
  contour: (g) => contourDemiOctogone(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r } = g;
    const contour = contourDemiOctogone(w, h, r);
    const [grad, glow] = ['grad-dogtag', 'glow-dogtag'].map(g.id);
    const rivet = Math.max(2, 0.6 * s);
    const trou = Math.max(4, 1.2 * s);
    return (
      `<defs>${degrade(grad, [[0, p.clair], [35, p.principal], [70, p.profond], [100, p.accent]])}${lueur(glow, [2])}</defs>` +
      `<path d="${contour}" fill="none" stroke="url(#${grad})" stroke-width="${n(s)}" filter="url(#${glow})"/>` +
      biseau(g, contour, p.clair, Math.max(1, 0.2 * s), 0.3) +
      `<g filter="url(#${glow})">${coins(w, h, r * 0.9)
        .map(([x, y]) => `<circle cx="${n(x)}" cy="${n(y)}" r="${n(rivet)}" fill="${p.clair}" stroke="${p.profond}" stroke-width="${n(rivet / 3)}"/>`)
        .join('')}</g>` +
      `<circle cx="${n(w / 2)}" cy="${n(Math.max(trou * 1.6, r * 0.5))}" r="${n(trou)}" fill="none" stroke="url(#${grad})" stroke-width="${n(Math.max(1.5, 0.5 * s))}"/>`
    );
  },
};

export const circuitBoard: Membre<{ principal: string; profond: string; clair: string; pad: string; trace: string }> = {
  id: 'circuit-board',
  coin: (s) => Math.max(8, Math.round(2.5 * s)),
  marge: (s) => Math.max(8, 2 * s),
  palettes: {
    'vert-pcb': { ...nuances('#1a9e3a', '#1a9e3a'), pad: '#daa520', trace: '#39ff14' },
    'bleu-pcb': { ...nuances('#2a7fe4', '#2a7fe4'), pad: '#c0c0c0', trace: '#7fc8ff' },
    'noir-pcb': { ...nuances('#2b2b2b', '#2b2b2b'), clair: '#f5d76e', pad: '#daa520', trace: '#daa520' },
  },
  contour: (g) => contourArrondi(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r } = g;
    const [grad, glow] = ['grad-circuit', 'glow-circuit'].map(g.id);
    const pad = Math.max(6, 2 * s);
    const pas = Math.max(20, 5 * s);
    const via = Math.max(1.2, 0.35 * s);
    const vias = [
      ...repartir(r, w - r, pas).flatMap((x) => [[x, 0], [x, h]]),
      ...repartir(r, h - r, pas).flatMap((y) => [[0, y], [w, y]]),
    ];
    const trace = (x: number, y: number, sx: number, sy: number) =>
      `<path d="M${n(x)},${n(y + sy * pad * 2.5)} L${n(x + sx * pad)},${n(y + sy * pad * 1.5)} L${n(x + sx * pad * 3)},${n(y + sy * pad * 1.5)}" fill="none"/>`;
    return (
      `<defs>${degrade(grad, [[0, p.clair], [50, p.principal], [100, p.profond]])}${lueur(glow, [2])}</defs>` +
      `<path d="${contourArrondi(w, h, r)}" fill="none" stroke="url(#${grad})" stroke-width="${n(s)}"/>` +
      `<g stroke="${p.trace}" stroke-width="${n(Math.max(1, 0.3 * s))}" opacity="0.7">` +
      trace(0, 0, 1, 1) +
      trace(w, 0, -1, 1) +
      trace(w, h, -1, -1) +
      trace(0, h, 1, -1) +
      `</g>` +
      `<g filter="url(#${glow})">${coins(w, h)
        .map(([x, y]) => `<rect x="${n(x - pad / 2)}" y="${n(y - pad / 2)}" width="${n(pad)}" height="${n(pad)}" fill="${p.pad}"/>`)
        .join('')}</g>` +
      `<g fill="${p.clair}">${vias.map(([x, y]) => `<circle cx="${n(x)}" cy="${n(y)}" r="${n(via)}"/>`).join('')}</g>`
    );
  },
};
