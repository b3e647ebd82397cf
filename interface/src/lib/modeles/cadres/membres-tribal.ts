// Tribal frames, which animate themselves (a light trail, pulsing points, a scrolling pattern) while
// their `animationBordure` is on: tribal-argent, scorpion-tribal, scorpion-rouge.
import { clignote, coins, contourEpineux, degrade, lueur, n, parPas } from './commun';
import type { Geometrie, Membre } from './membre';

/** A thorn leaving a corner outwards, curved like a claw. */
function griffe(x: number, y: number, angle: number, t: number): string {
  return (
    `<path transform="translate(${n(x)},${n(y)}) rotate(${angle})" ` +
    `d="M0,${n(-t * 0.22)} C${n(t * 0.35)},${n(-t * 0.3)} ${n(t * 0.8)},${n(-t * 0.2)} ${n(t)},${n(-t * 0.55)} ` +
    `C${n(t * 0.85)},${n(-t * 0.05)} ${n(t * 0.4)},${n(t * 0.12)} 0,${n(t * 0.22)} Z"/>`
  );
}
const ANGLES_COINS = [225, 315, 45, 135];

/** The member's own light trail: a dash running round the outline, in steps. */
function trainee(g: Geometrie, contour: string, couleur: string, filtre: string): string {
  const perimetre = 2 * (g.w + g.h);
  const tiret = Math.max(20, Math.round(0.1 * perimetre));
  return (
    `<path d="${contour}" fill="none" stroke="${couleur}" stroke-width="${n(Math.max(1.5, 0.5 * g.s))}" stroke-linecap="round" ` +
    `stroke-dasharray="${tiret} ${Math.round(perimetre - tiret)}" filter="url(#${filtre})">${parPas('stroke-dashoffset', 0, -perimetre, 5, 20)}</path>`
  );
}

/** Points at the corners whose opacity pulses in a few steps. */
const pulsations = (g: Geometrie, couleur: string) =>
  coins(g.w, g.h, g.r * 0.35)
    .map(
      ([x, y], i) =>
        `<circle cx="${n(x)}" cy="${n(y)}" r="${n(Math.max(1.5, 0.5 * g.s))}" fill="${couleur}">${g.anime ? clignote('opacity', [0.35, 0.65, 1, 0.65], 2, i * 0.25) : ''}</circle>`,
    )
    .join('');

type Tribal = { principal: string; clair: string; profond: string; noir: string; noirMat: string };

export const tribalArgent: Membre<Tribal> = {
  id: 'tribal-argent',
  coin: (s) => Math.max(16, Math.round(5 * s)),
  marge: (s) => Math.max(16, 4 * s),
  idAbsent: 'default',
  palettes: {
    defaut: { principal: '#c0c0c0', clair: '#f5f5f5', profond: '#6e6e6e', noir: '#0a0a0a', noirMat: '#1e1e1e' },
    or: { principal: '#D4AF37', clair: '#f9e79f', profond: '#7d6608', noir: '#0a0a0a', noirMat: '#1e1a10' },
    cuivre: { principal: '#B87333', clair: '#f0b27a', profond: '#6e3b12', noir: '#0a0a0a', noirMat: '#1e140c' },
    'acier-bleu': { principal: '#7B9BAA', clair: '#d6eaf8', profond: '#34495e', noir: '#0a0a0a', noirMat: '#111a1f' },
  },
  contour: (g) => contourEpineux(g.w, g.h, g.r, Math.min(0.4 * g.r, g.w / 8), Math.min(0.4 * g.r, g.h / 8), Math.min(0.4 * g.r, g.w / 8)),
  dessiner(g, p) {
    const { w, h, s, r, d } = g;
    const contour = tribalArgent.contour!(g);
    const [grad, glow] = ['grad-tribal', 'glow-tribal'].map(g.id);
    const t = Math.max(10, d * 0.9);
    const griffes = coins(w, h)
      .map(([x, y], i) => griffe(x, y, ANGLES_COINS[i] - 25, t) + griffe(x, y, ANGLES_COINS[i] + 25, t * 0.75))
      .join('');
    const milieux = [
      [w / 2, 0, 270],
      [w, h / 2, 0],
      [w / 2, h, 90],
      [0, h / 2, 180],
    ]
      .map(([x, y, a]) => griffe(x, y, a - 20, t * 0.6) + griffe(x, y, a + 20, t * 0.6))
      .join('');
    return (
      `<defs>${degrade(grad, [[0, p.clair], [45, p.principal], [100, p.profond]])}${lueur(glow, [2.5])}</defs>` +
      `<path d="${contour}" fill="none" stroke="${p.noir}" stroke-width="${n(s * 1.8)}" stroke-linejoin="miter"/>` +
      `<path d="${contour}" fill="none" stroke="url(#${grad})" stroke-width="${n(s)}" stroke-linejoin="miter"/>` +
      `<g fill="url(#${grad})" stroke="${p.noirMat}" stroke-width="${n(Math.max(0.5, 0.15 * s))}">${griffes}${milieux}</g>` +
      `<path d="${contourEpineux(w - 2 * s, h - 2 * s, Math.max(0, r - s), 0, 0, 0)}" transform="translate(${n(s)},${n(s)})" fill="none" stroke="${p.clair}" stroke-width="${n(Math.max(0.5, 0.15 * s))}" opacity="0.5"/>` +
      (g.anime ? trainee(g, contour, p.clair, glow) : '') +
      pulsations(g, p.clair)
    );
  },
};

/** A scorpion seen from the side, facing left, its tail arched over its back; `k` is its length. */
function scorpion(x: number, y: number, k: number, corps: string, clair: string, dard: string, filtre: string): string {
  const pattes = [-0.12, -0.04, 0.04, 0.12]
    .map((px) => `<path d="M${n(px * k)},${n(0.04 * k)} L${n((px - 0.05) * k)},${n(0.12 * k)} L${n((px - 0.03) * k)},${n(0.17 * k)}"/>`)
    .join('');
  const pince = (dy: number) =>
    `<path d="M${n(-0.18 * k)},${n(dy * k)} L${n(-0.34 * k)},${n((dy - 0.05) * k)}" fill="none" stroke-width="${n(0.035 * k)}"/>` +
    `<path d="M${n(-0.34 * k)},${n((dy - 0.05) * k)} q${n(-0.08 * k)},${n(-0.07 * k)} ${n(-0.14 * k)},${n(-0.01 * k)} q${n(0.07 * k)},${n(-0.01 * k)} ${n(0.1 * k)},${n(0.03 * k)} ` +
    `q${n(-0.07 * k)},${n(0.03 * k)} ${n(-0.1 * k)},${n(0.06 * k)} q${n(0.08 * k)},${n(0.03 * k)} ${n(0.14 * k)},${n(-0.03 * k)} Z"/>`;
  // The tail's segments follow a circle behind the body, from its bottom round to over the back.
  const [cx, cy, rayon] = [0.2 * k, -0.2 * k, 0.2 * k];
  const point = (deg: number): [number, number] => [cx + rayon * Math.cos((deg * Math.PI) / 180), cy + rayon * Math.sin((deg * Math.PI) / 180)];
  const queue = [90, 50, 10, -30, -70, -110]
    .map((deg, i) => {
      const [qx, qy] = point(deg);
      return `<ellipse cx="${n(qx)}" cy="${n(qy)}" rx="${n((0.07 - i * 0.006) * k)}" ry="${n((0.055 - i * 0.005) * k)}" transform="rotate(${deg + 90} ${n(qx)} ${n(qy)})"/>`;
    })
    .join('');
  const [sx, sy] = point(-145);
  return (
    `<g transform="translate(${n(x)},${n(y)})" fill="${corps}" stroke="${corps}" stroke-width="${n(0.02 * k)}">` +
    `<g fill="none" stroke-width="${n(0.025 * k)}">${pattes}</g>${pince(-0.01)}${pince(0.05)}` +
    `<ellipse cx="0" cy="0" rx="${n(0.21 * k)}" ry="${n(0.085 * k)}" stroke="${clair}"/>${queue}` +
    `<path d="M${n(sx + 0.03 * k)},${n(sy - 0.02 * k)} L${n(sx - 0.07 * k)},${n(sy + 0.07 * k)} L${n(sx - 0.01 * k)},${n(sy - 0.05 * k)} Z" fill="${dard}" stroke="${dard}" filter="url(#${filtre})"/>` +
    `</g>`
  );
}

type Scorpion = { scorpion: string; scorpionClair: string; bordure: string; bordureClair: string; glow: string; glowClair: string; fond: string };
const contourScorpion = (g: Geometrie) =>
  contourEpineux(g.w, g.h, g.r, Math.min(0.45 * g.r, g.w / 8), Math.min(0.35 * g.r, g.h / 8), Math.min(0.35 * g.r, g.w / 8));

export const scorpionTribal: Membre<Scorpion> = {
  id: 'scorpion-tribal',
  coin: (s) => Math.max(18, Math.round(5.5 * s)),
  marge: (s) => Math.max(18, 4.5 * s),
  idAbsent: 'default',
  palettes: {
    noir: { scorpion: '#111111', scorpionClair: '#3a3a3a', bordure: '#1a1a1a', bordureClair: '#ffd700', glow: '#ffd700', glowClair: '#fff3b0', fond: '#000000' },
    argent: { scorpion: '#c8d4e6', scorpionClair: '#ffffff', bordure: '#5f6b7a', bordureClair: '#d8e8ff', glow: '#9ec9ff', glowClair: '#e6f2ff', fond: '#0b0f14' },
  },
  contour: contourScorpion,
  dessiner(g, p) {
    const { w, h, s, d } = g;
    const contour = contourScorpion(g);
    const [grad, glow, halo] = ['grad-scorpion', 'glow-scorpion', 'halo-scorpion'].map(g.id);
    const t = Math.max(12, d * 0.9);
    const k = Math.min(Math.max(64, d * 3.6), w / 4, h / 2);
    return (
      `<defs>${degrade(grad, [[0, p.bordureClair], [50, p.bordure], [100, p.fond]])}${lueur(glow, [3])}` +
      `<radialGradient id="${halo}"><stop offset="0%" stop-color="${p.glow}" stop-opacity="0.55"/><stop offset="100%" stop-color="${p.glow}" stop-opacity="0"/></radialGradient></defs>` +
      `<path d="${contour}" fill="none" stroke="url(#${grad})" stroke-width="${n(s)}" stroke-linejoin="miter"/>` +
      `<g fill="${p.bordure}" stroke="${p.bordureClair}" stroke-width="${n(Math.max(0.5, 0.15 * s))}">${coins(w, h)
        .map(([x, y], i) => griffe(x, y, ANGLES_COINS[i] - 30, t) + griffe(x, y, ANGLES_COINS[i] + 30, t))
        .join('')}</g>` +
      `<circle cx="${n(w / 2)}" cy="${n(-d * 0.2)}" r="${n(k * 0.7)}" fill="url(#${halo})">${g.anime ? clignote('opacity', [0.5, 0.8, 1, 0.8], 2.4) : ''}</circle>` +
      scorpion(w / 2, -d * 0.05, k, p.scorpion, p.scorpionClair, p.glowClair, glow) +
      (g.anime ? trainee(g, contour, p.glowClair, glow) : '') +
      pulsations(g, p.glow)
    );
  },
};

type ScorpionRouge = Scorpion & { scorpionFonce: string; noir: string; noirMat: string };
const rouge = (scorpion: string, clair: string, fonce: string, glow: string): ScorpionRouge => ({
  scorpion,
  scorpionClair: clair,
  scorpionFonce: fonce,
  bordure: scorpion,
  bordureClair: clair,
  noir: '#050505',
  noirMat: '#1a1a1a',
  glow,
  glowClair: clair,
  fond: '#050505',
});

export const scorpionRouge: Membre<ScorpionRouge> = {
  id: 'scorpion-rouge',
  coin: (s) => Math.max(18, Math.round(5.5 * s)),
  marge: (s) => Math.max(18, 4.5 * s),
  idAbsent: 'default',
  palettes: {
    defaut: rouge('#cc1111', '#ff6b6b', '#5c0505', '#ff2222'),
    violet: rouge('#8800cc', '#d08cff', '#3d005c', '#b84dff'),
    'vert-venin': rouge('#22cc11', '#9dff8c', '#0b5c05', '#39ff14'),
    'bleu-glace': rouge('#1166cc', '#8cc4ff', '#052d5c', '#3da5ff'),
  },
  contour: contourScorpion,
  dessiner(g, p) {
    const { w, h, s, d } = g;
    const contour = contourScorpion(g);
    const glow = g.id('glow-scorpion-rouge');
    const t = Math.max(12, d * 0.9);
    const k = Math.min(Math.max(64, d * 3.6), w / 4, h / 2);
    const motif = Math.max(8, 3 * s);
    // Red, black, red: a dashed black line over the coloured one, scrolling in steps.
    const defile = g.anime ? parPas('stroke-dashoffset', 0, -4 * motif, 2, 8) : '';
    return (
      `<defs>${lueur(glow, [3])}</defs>` +
      `<path d="${contour}" fill="none" stroke="${p.noir}" stroke-width="${n(s * 1.6)}"/>` +
      `<path d="${contour}" fill="none" stroke="${p.bordure}" stroke-width="${n(s)}"/>` +
      `<path d="${contour}" fill="none" stroke="${p.noirMat}" stroke-width="${n(s * 0.45)}" stroke-dasharray="${n(motif)} ${n(motif)}">${defile}</path>` +
      `<g fill="${p.scorpionFonce}" stroke="${p.bordureClair}" stroke-width="${n(Math.max(0.5, 0.15 * s))}">${coins(w, h)
        .map(([x, y], i) => griffe(x, y, ANGLES_COINS[i] - 30, t) + griffe(x, y, ANGLES_COINS[i] + 30, t))
        .join('')}</g>` +
      scorpion(w / 2, -d * 0.05, k, p.scorpion, p.scorpionClair, p.glow, glow) +
      pulsations(g, p.glowClair)
    );
  },
};
