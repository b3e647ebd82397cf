// Glowing frames: cyberpunk, neon-pulse, vapor-wave, jukebox-neon, matrix-rain, orbit-ring.
import {
  clignote,
  coins,
  contourArche,
  contourArrondi,
  contourOctogone,
  degrade,
  eclaircir,
  hasard,
  lueur,
  n,
  nuances,
  repartir,
} from './commun';
import type { Membre } from './membre';

type Quatre = { principal: string; profond: string; clair: string; accent: string };

export const cyberpunk: Membre<{ c1: string; c2: string; c3: string }> = {
  id: 'cyberpunk',
  coin: (s) => Math.max(8, Math.round(3.5 * s)),
  marge: (s) => s / 2 + Math.max(6, 2.5 * s),
  palettes: {
    defaut: { c1: '#00f0ff', c2: '#ff00ff', c3: '#ffffff' },
    'vert-magenta': { c1: '#39ff14', c2: '#ff00ff', c3: '#eaffea' },
    'orange-cyan': { c1: '#ff8800', c2: '#00f0ff', c3: '#fff3e0' },
    'violet-cyan': { c1: '#8c4dff', c2: '#00f0ff', c3: '#f0e8ff' },
    'rouge-cyan': { c1: '#ff2244', c2: '#00f0ff', c3: '#ffe8ec' },
  },
  contour: (g) => contourOctogone(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r } = g;
    const contour = contourOctogone(w, h, r);
    const [grad, fin, glow, cl] = ['grad-cyber', 'fin-cyber', 'glow-cyber', 'clip-cyber'].map(g.id);
    const retrait = Math.max(2, 1.2 * s);
    return (
      `<defs>${degrade(grad, [[0, p.c1], [50, p.c2], [100, p.c1]])}${degrade(fin, [[0, p.c3], [50, p.c1], [100, p.c2]], 100, 0)}` +
      `${lueur(glow, [4])}<clipPath id="${cl}"><path d="${contour}"/></clipPath></defs>` +
      `<g clip-path="url(#${cl})">` +
      `<path d="${contour}" fill="none" stroke="url(#${grad})" stroke-width="${n(s * 2)}" filter="url(#${glow})"/>` +
      `<path d="${contourOctogone(w - 2 * retrait, h - 2 * retrait, Math.max(0, r - retrait * 0.6))}" transform="translate(${n(retrait)},${n(retrait)})" ` +
      `fill="none" stroke="url(#${fin})" stroke-width="${n(Math.max(1, 0.25 * s))}" opacity="0.8"/>` +
      `</g>`
    );
  },
};

export const neonPulse: Membre<{ principal: string; profond: string; clair: string }> = {
  id: 'neon-pulse',
  coin: (s) => Math.max(10, Math.round(3 * s)),
  marge: (s) => Math.max(8, 2.5 * s),
  palettes: {
    cyan: { principal: '#00f0ff', profond: '#007a85', clair: '#b3fbff' },
    magenta: { principal: '#ff00ff', profond: '#850085', clair: '#ffb3ff' },
    vert: { principal: '#39ff14', profond: '#1a850a', clair: '#c4ffb8' },
    orange: { principal: '#ff8800', profond: '#854700', clair: '#ffd9b3' },
    rouge: { principal: '#ff2244', profond: '#851223', clair: '#ffb8c4' },
  },
  contour: (g) => contourArrondi(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r } = g;
    const contour = contourArrondi(w, h, r);
    const glow = g.id('glow-neon');
    const retrait = Math.max(1.5, 0.8 * s);
    return (
      `<defs>${lueur(glow, [5, 10])}</defs>` +
      `<path d="${contour}" fill="none" stroke="${p.principal}" stroke-width="${n(s)}" filter="url(#${glow})"/>` +
      `<path d="${contourArrondi(w, h, Math.max(0, r - retrait), retrait)}" fill="none" stroke="${p.clair}" stroke-width="${n(Math.max(0.75, 0.2 * s))}" opacity="0.5"/>`
    );
  },
};

export const vaporWave: Membre<Quatre> = {
  id: 'vapor-wave',
  coin: (s) => Math.max(2, s),
  marge: (s) => Math.max(10, 2.5 * s),
  palettes: {
    'rose-cyan': { principal: '#ff71ce', profond: '#01cdfe', clair: '#fffb96', accent: '#05ffa1' },
    'violet-jaune': { principal: '#b967ff', profond: '#5a189a', clair: '#fffb96', accent: '#ffd319' },
    'bleu-orange': { principal: '#01cdfe', profond: '#0a3d91', clair: '#ffe0b3', accent: '#ff8c42' },
  },
  contour: (g) => contourArrondi(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r } = g;
    const [grad, soleil] = ['grad-vapor', 'soleil-vapor'].map(g.id);
    const R = Math.max(8, 3 * s);
    const retrait = Math.max(2, s);
    return (
      `<defs>${degrade(grad, [[0, p.principal], [100, p.profond]])}` +
      `<radialGradient id="${soleil}"><stop offset="0%" stop-color="${p.clair}"/><stop offset="60%" stop-color="${p.accent}"/>` +
      `<stop offset="100%" stop-color="${p.principal}" stop-opacity="0"/></radialGradient></defs>` +
      `<circle cx="0" cy="0" r="${n(R)}" fill="url(#${soleil})"/><circle cx="${n(w)}" cy="${n(h)}" r="${n(R)}" fill="url(#${soleil})"/>` +
      `<path d="${contourArrondi(w, h, r)}" fill="none" stroke="url(#${grad})" stroke-width="${n(s)}"/>` +
      `<path d="${contourArrondi(w, h, Math.max(0, r - retrait), retrait)}" fill="none" stroke="${p.accent}" stroke-width="${n(Math.max(0.75, 0.2 * s))}" opacity="0.6"/>`
    );
  },
};

type Jukebox = {
  neon: string;
  neonClair: string;
  neonGlow: string;
  neon2: string;
  neon2Clair: string;
  neon2Glow: string;
  fond: string;
  damier: string;
  damierFond: string;
  vinyle: string;
  vinyleLabel: string;
  note: string;
  bordureClair: string;
};
const jukebox = (neon: string, neon2: string, label: string): Jukebox => ({
  neon,
  neonClair: eclaircir(neon, 0.5),
  neonGlow: neon,
  neon2,
  neon2Clair: eclaircir(neon2, 0.5),
  neon2Glow: neon2,
  fond: '#12061f',
  damier: '#f5f5f5',
  damierFond: '#111111',
  vinyle: '#151515',
  vinyleLabel: label,
  note: eclaircir(neon2, 0.3),
  bordureClair: '#ffffff',
});
const rayonArche = (w: number, h: number) => Math.max(20, Math.min(0.22 * w, 0.28 * h, 80));

export const jukeboxNeon: Membre<Jukebox> = {
  id: 'jukebox-neon',
  coin: () => 0,
  rayon: rayonArche,
  marge: (s) => Math.max(22, 5.5 * s),
  palettes: {
    'rose-cyan': jukebox('#ff1493', '#00f0ff', '#ff1493'),
    'rouge-or': jukebox('#ff2d00', '#ffd700', '#ffd700'),
    'violet-cyan': jukebox('#b026ff', '#00f0ff', '#b026ff'),
  },
  contour: (g) => contourArche(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r, d } = g;
    const contour = contourArche(w, h, r);
    const [glow, glow2] = ['glow-jukebox', 'glow2-jukebox'].map(g.id);
    // The bulbs follow the arch: x(t) = w/2 - (w/2) cos t, y(t) = r - r sin t.
    const ampoules = Array.from({ length: 9 }, (_, i) => {
      const t = (Math.PI * (i + 1)) / 10;
      const [x, y] = [w / 2 - (w / 2) * Math.cos(t), r - r * Math.sin(t)];
      return `<circle cx="${n(x)}" cy="${n(y)}" r="${n(Math.max(2, 0.6 * s))}" fill="${i % 2 ? p.neon2Clair : p.neonClair}">${clignote('opacity', i % 2 ? [1, 0.35] : [0.35, 1], 1.2)}</circle>`;
    }).join('');
    const case_ = Math.max(6, 1.5 * s);
    const damier = Array.from({ length: Math.ceil(w / case_) }, (_, i) =>
      i % 2 ? `<rect x="${n(i * case_)}" y="${n(h)}" width="${n(case_)}" height="${n(case_)}" fill="${p.damier}"/>` : '',
    ).join('');
    const rv = Math.min(d * 0.9, w / 6);
    const vinyle =
      `<g transform="translate(${n(w / 2)},${n(-d * 0.1)})"><g>` +
      `<circle r="${n(rv)}" fill="${p.vinyle}" stroke="${p.bordureClair}" stroke-width="0.5" stroke-opacity="0.4"/>` +
      `<circle r="${n(rv * 0.7)}" fill="none" stroke="#333" stroke-width="0.6"/><circle r="${n(rv * 0.38)}" fill="${p.vinyleLabel}"/>` +
      `<rect x="${n(rv * 0.1)}" y="${n(-rv * 0.08)}" width="${n(rv * 0.25)}" height="${n(rv * 0.16)}" fill="${p.bordureClair}"/>` +
      `<animateTransform attributeName="transform" type="rotate" values="${Array.from({ length: 16 }, (_, i) => i * 22.5).join(';')}" dur="8s" calcMode="discrete" repeatCount="indefinite"/>` +
      `</g></g>`;
    const note = (x: number, y: number, t: number) =>
      `<g fill="${p.note}" transform="translate(${n(x)},${n(y)}) scale(${n(t)})"><ellipse cx="0" cy="8" rx="3.2" ry="2.4"/>` +
      `<rect x="2.4" y="-4" width="1" height="12"/><path d="M3.4,-4 Q8,-2 6,3" fill="none" stroke="${p.note}" stroke-width="1"/></g>`;
    const taille = Math.max(1, s / 3);
    return (
      `<defs>${lueur(glow, [3, 6])}${lueur(glow2, [2])}</defs>` +
      `<g>${clignote('opacity', [1, 0.85, 0.75, 0.85], 3)}` +
      `<path d="${contour}" fill="none" stroke="${p.neonGlow}" stroke-width="${n(s * 1.2)}" filter="url(#${glow})"/>` +
      `<path d="${contour}" fill="none" stroke="${p.neon2}" stroke-width="${n(Math.max(1, 0.35 * s))}" transform="translate(${n(s * 0.9)},${n(s * 0.9)}) scale(${n(1 - (1.8 * s) / w)},${n(1 - (1.8 * s) / h)})" filter="url(#${glow2})"/>` +
      `</g>${ampoules}${damier}${vinyle}` +
      note(-d * 0.7, h * 0.35, taille) +
      note(w + d * 0.25, h * 0.55, taille)
    );
  },
};

export const matrixRain: Membre<{ principal: string; profond: string; clair: string; fade: string }> = {
  id: 'matrix-rain',
  coin: () => 0,
  marge: (s) => Math.max(6, 1.5 * s),
  palettes: {
    'vert-classique': { principal: '#00ff41', profond: '#003b00', clair: '#ccffd8', fade: '#008f11' },
    'ambre-terminal': { principal: '#ffb000', profond: '#3b2800', clair: '#ffe8b3', fade: '#8f6200' },
    'cyan-glitch': { principal: '#00ffff', profond: '#003b3b', clair: '#ccffff', fade: '#008f8f' },
  },
  contour: null,
  dessiner(g, p) {
    const { w, h, s } = g;
    const glow = g.id('glow-matrix');
    const bande = Math.max(10, 3 * s);
    const glyphe = Math.max(6, 1.5 * s);
    const pasColonne = Math.max(8, 2.2 * s);
    const pasLigne = glyphe + 2;
    const colonnes = Math.max(1, Math.floor(bande / pasColonne));
    const lignes = Math.max(1, Math.floor(h / pasLigne));
    const CHIFFRES = [0, 1, 8, 7, 3, 5, 2, 9, 4, 6];
    let rang = 0;
    const colonne = (x: number) => {
      let texte = '';
      for (let l = 0; l < lignes; l++) {
        const chiffre = CHIFFRES[Math.floor(hasard(g.graine, rang++, 12.9898, 43758.5453) * 10)];
        const opacite = 0.2 + 0.8 * hasard(g.graine, rang++, 12.9898, 43758.5453);
        const couleur = l === 0 ? p.clair : p.principal;
        texte += `<text x="${n(x)}" y="${n((l + 1) * pasLigne)}" fill="${couleur}" opacity="${n(opacite)}">${chiffre}</text>`;
      }
      return texte;
    };
    let colonnesTexte = '';
    for (let c = 0; c < colonnes; c++) {
      colonnesTexte += colonne(c * pasColonne + pasColonne / 2);
      colonnesTexte += colonne(w - bande + c * pasColonne + pasColonne / 2);
    }
    const barre = Math.max(2, 0.6 * s);
    return (
      `<defs>${lueur(glow, [2])}</defs>` +
      `<rect x="0" y="0" width="${n(bande)}" height="${n(h)}" fill="${p.profond}" opacity="0.6"/>` +
      `<rect x="${n(w - bande)}" y="0" width="${n(bande)}" height="${n(h)}" fill="${p.profond}" opacity="0.6"/>` +
      `<g font-family="monospace" font-size="${n(glyphe)}" text-anchor="middle">${colonnesTexte}</g>` +
      `<g filter="url(#${glow})" fill="${p.principal}"><rect x="0" y="${n(-barre)}" width="${n(w)}" height="${n(barre)}"/>` +
      `<rect x="0" y="${n(h)}" width="${n(w)}" height="${n(barre)}"/></g>` +
      `<rect x="0" y="0" width="${n(w)}" height="${n(h)}" fill="none" stroke="${p.fade}" stroke-width="${n(Math.max(1, 0.25 * s))}"/>`
    );
  },
};

export const orbitRing: Membre<Quatre & { star: string }> = {
  id: 'orbit-ring',
  coin: (s) => Math.max(8, Math.round(2.5 * s)),
  marge: (s) => Math.max(12, 3 * s),
  palettes: {
    cosmos: { ...nuances('#6a5acd', '#9f8fff'), star: '#ffffff' },
    nebula: { ...nuances('#ff6ec7', '#7b2ff7'), star: '#ffe6f7' },
    'solar-flare': { ...nuances('#ff8c00', '#ffd700'), star: '#fff5cc' },
  },
  contour: (g) => contourArrondi(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r, d } = g;
    const [grad, glow] = ['grad-orbit', 'glow-orbit'].map(g.id);
    const planete = Math.max(3, 1.1 * s);
    const planetes = coins(w, h)
      .map(
        ([x, y], i) =>
          `<g transform="translate(${n(x)},${n(y)}) rotate(${45 * (i + 1)})"><circle r="${n(planete)}" fill="${i % 2 ? p.accent : p.clair}"/>` +
          `<ellipse rx="${n(planete * 2.2)}" ry="${n(planete * 0.7)}" fill="none" stroke="${p.clair}" stroke-width="${n(Math.max(0.6, 0.2 * s))}"/></g>`,
      )
      .join('');
    const eclat = (x: number, y: number, t: number) =>
      `<path d="M${n(x - t)},${n(y)} L${n(x + t)},${n(y)} M${n(x)},${n(y - t)} L${n(x)},${n(y + t)}"/>`;
    const positions = [...repartir(r, w - r, 140).flatMap((x) => [[x, -d / 2], [x, h + d / 2]]), ...repartir(r, h - r, 140).flatMap((y) => [[-d / 2, y], [w + d / 2, y]])];
    const eclats = positions
      .map(([x, y], i) => eclat(x + (hasard(g.graine, i, 7.13, 9173.7) - 0.5) * 20, y, Math.max(2, s * (0.5 + hasard(g.graine, i + 50, 7.13, 9173.7)))))
      .join('');
    return (
      `<defs>${degrade(grad, [[0, p.clair], [50, p.principal], [100, p.profond]])}${lueur(glow, [3])}</defs>` +
      `<path d="${contourArrondi(w, h, r)}" fill="none" stroke="url(#${grad})" stroke-width="${n(s)}" filter="url(#${glow})"/>` +
      `<g stroke="${p.star}" stroke-width="${n(Math.max(0.6, 0.2 * s))}" stroke-linecap="round">${eclats}</g>${planetes}`
    );
  },
};
