// Game, film and comic frames: pixel-retro, megadrive, street-of-rage, film-strip, comic-burst,
// metal-gear-solid.
import { assombrir, clignote, contourArrondi, contourOctogone, coins, degrade, eclaircir, etoile, hasard, n, nuances } from './commun';
import type { Membre } from './membre';

export const pixelRetro: Membre<{ cOrange: string; cRed: string; cDark: string; cLight: string }> = {
  id: 'pixel-retro',
  trait: [2, 24, 6],
  coin: () => 0,
  marge: (s) => s + 8,
  palettes: {
    defaut: { cOrange: '#FF6B35', cRed: '#D7263D', cDark: '#1B1B1E', cLight: '#FFE66D' },
    'vert-bleu': { cOrange: '#39ff14', cRed: '#1e88e5', cDark: '#0b1d0b', cLight: '#b9ffb0' },
    'violet-rose': { cOrange: '#cc44ff', cRed: '#ff4fa3', cDark: '#1d0b24', cLight: '#f3c6ff' },
    'cyan-jaune': { cOrange: '#00f0ff', cRed: '#ffd23f', cDark: '#06202b', cLight: '#e0fdff' },
  },
  contour: null,
  dessiner(g, p) {
    const { w, h, s } = g;
    const motif = g.id('pixels-retro');
    const b = Math.min(2 * s, s + 6);
    // A checkerboard of blocks painted into the band around the widget (an even-odd ring).
    const anneau = `M${n(-b)},${n(-b)} H${n(w + b)} V${n(h + b)} H${n(-b)} Z M0,0 V${n(h)} H${n(w)} V0 Z`;
    return (
      `<defs><pattern id="${motif}" x="${n(-b)}" y="${n(-b)}" width="${n(2 * b)}" height="${n(2 * b)}" patternUnits="userSpaceOnUse">` +
      `<rect width="${n(2 * b)}" height="${n(2 * b)}" fill="${p.cOrange}"/><rect width="${n(b)}" height="${n(b)}" fill="${p.cRed}"/>` +
      `<rect x="${n(b)}" y="${n(b)}" width="${n(b)}" height="${n(b)}" fill="${p.cRed}"/></pattern></defs>` +
      `<rect x="${n(-b - 2)}" y="${n(-b - 2)}" width="${n(w + 2 * b + 4)}" height="${n(h + 2 * b + 4)}" fill="none" stroke="${p.cDark}" stroke-width="4"/>` +
      `<path d="${anneau}" fill="url(#${motif})" fill-rule="evenodd"/>` +
      `<rect x="0" y="0" width="${n(w)}" height="${n(h)}" fill="none" stroke="${p.cLight}" stroke-width="${n(Math.max(1, b / 4))}"/>`
    );
  },
};

export const megadrive: Membre<{ bande: string; bandeClair: string }> = {
  id: 'megadrive',
  coin: (s) => Math.max(6, Math.round(1.2 * s)),
  marge: (s) => s / 2 + Math.max(6, Math.round(1.5 * s)),
  palettes: {
    defaut: { bande: '#cc0000', bandeClair: '#ff5050' },
    'bleu-genesis': { bande: '#0044cc', bandeClair: '#5c8cff' },
    'vert-nomad': { bande: '#008833', bandeClair: '#4cd67f' },
    violet: { bande: '#6600cc', bandeClair: '#a866ff' },
  },
  contour: (g) => contourOctogone(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r } = g;
    const haut = Math.max(8, Math.round(2 * s));
    const corps = '#1a1a1a';
    const fentes = Array.from({ length: 5 }, (_, i) => {
      const y = h / 2 - 2 * haut + i * haut;
      return `<rect x="${n(w - s / 2 - 1)}" y="${n(y)}" width="${n(Math.max(3, s))}" height="${n(haut * 0.35)}" rx="1" fill="#000" stroke="#444" stroke-width="0.5"/>`;
    }).join('');
    const plaques = coins(w, h, r + s)
      .map(([x, y]) => `<rect x="${n(x - s)}" y="${n(y - s / 2)}" width="${n(2 * s)}" height="${n(s)}" rx="1" fill="#2e2e2e" stroke="#555" stroke-width="0.5"/>`)
      .join('');
    const texte = Math.max(6, haut * 0.7);
    return (
      `<path d="${contourOctogone(w, h, r)}" fill="none" stroke="${corps}" stroke-width="${n(s)}"/>` +
      `<rect x="${n(r)}" y="${n(-haut / 2)}" width="${n(Math.max(0, w - 2 * r))}" height="${n(haut)}" fill="${p.bande}"/>` +
      `<rect x="${n(r)}" y="${n(-haut / 2)}" width="${n(Math.max(0, w - 2 * r))}" height="${n(haut * 0.2)}" fill="${p.bandeClair}" opacity="0.8"/>` +
      `<text x="${n(r + haut * 0.6)}" y="${n(haut * 0.28)}" font-family="sans-serif" font-weight="700" font-style="italic" font-size="${n(texte)}" fill="#ffffff">16-BIT</text>` +
      `<circle cx="${n(w - r - haut * 0.6)}" cy="0" r="${n(haut * 0.22)}" fill="${p.bandeClair}"/>` +
      fentes +
      plaques +
      `<circle cx="${n(r)}" cy="${n(h)}" r="${n(Math.max(1.5, s / 2))}" fill="${p.bandeClair}"/>`
    );
  },
};

type Rue = {
  fenetreBleu: string;
  fenetreBleuClair: string;
  fenetreJaune: string;
  fenetreOrange: string;
  diodeRouge: string;
  diodeRougeClair: string;
};
const rue = (bleu: string, jaune: string, orange: string, diode: string): Rue => ({
  fenetreBleu: bleu,
  fenetreBleuClair: eclaircir(bleu, 0.5),
  fenetreJaune: jaune,
  fenetreOrange: orange,
  diodeRouge: diode,
  diodeRougeClair: eclaircir(diode, 0.5),
});

export const streetOfRage: Membre<Rue> = {
  id: 'street-of-rage',
  coin: () => 0,
  marge: (s) => 3 * s + 6,
  palettes: {
    defaut: rue('#1e3a8a', '#ffd60a', '#ff7b00', '#ff0040'),
    'aube-bleue': rue('#0044ff', '#bde0fe', '#ffafcc', '#4361ee'),
    'cyber-vert': rue('#0b6e4f', '#39ff14', '#ff00aa', '#ff00aa'),
    'sunset-orange': rue('#6a040f', '#ffba08', '#ff8800', '#ff8800'),
  },
  contour: null,
  dessiner(g, p) {
    const { w, h, s, d } = g;
    const silhouette = '#0d0d14';
    const fenetre = Math.max(2, 0.5 * s);
    const couleurs = [p.fenetreJaune, p.fenetreBleuClair, p.fenetreOrange, p.fenetreBleu];
    let rang = 0;
    // Buildings standing on the bottom edge and hanging from the top one, heights from the seeded hash.
    const rangee = (y: number, sens: 1 | -1) => {
      let x = 0;
      let trace = '';
      while (x < w) {
        const largeur = Math.min(w - x, d * (1.2 + hasard(g.graine, rang++, 3.71, 4831.7)));
        const hauteur = d * (0.5 + 0.5 * hasard(g.graine, rang++, 3.71, 4831.7));
        const haut = sens === 1 ? y - hauteur : y;
        trace += `<rect x="${n(x)}" y="${n(haut)}" width="${n(largeur)}" height="${n(hauteur)}" fill="${silhouette}"/>`;
        for (let fx = x + fenetre; fx + fenetre < x + largeur; fx += fenetre * 2.5) {
          for (let fy = haut + fenetre; fy + fenetre < haut + hauteur; fy += fenetre * 2.5) {
            const t = hasard(g.graine, rang++, 3.71, 4831.7);
            if (t < 0.55) trace += `<rect x="${n(fx)}" y="${n(fy)}" width="${n(fenetre)}" height="${n(fenetre)}" fill="${couleurs[Math.floor(t * 7.2) % 4]}"/>`;
          }
        }
        x += largeur + d * 0.15;
      }
      return trace;
    };
    const periodes = [2, 2.5, 1.8, 2.2];
    const diodes = coins(w, h)
      .map(
        ([x, y], i) =>
          `<circle cx="${n(x)}" cy="${n(y)}" r="${n(Math.max(2.5, 0.8 * s))}" fill="${p.diodeRouge}" stroke="${p.diodeRougeClair}" stroke-width="1">` +
          `${clignote('opacity', [1, 0.25], periodes[i])}</circle>`,
      )
      .join('');
    return (
      `<rect x="0" y="0" width="${n(w)}" height="${n(h)}" fill="none" stroke="${silhouette}" stroke-width="${n(s)}"/>` +
      rangee(0, 1) +
      rangee(h, -1) +
      diodes
    );
  },
};

export const filmStrip: Membre<{ bande: string; trou: string; accent: string }> = {
  id: 'film-strip',
  coin: () => 0,
  marge: (s) => Math.max(4, s),
  palettes: {
    sepia: { bande: '#3b2a14', trou: '#f3e3c3', accent: '#c4912e' },
    'noir-classique': { bande: '#111111', trou: '#e5e5e5', accent: '#888888' },
    'couleur-vive': { bande: '#1a0a1f', trou: '#ffe6ef', accent: '#ff3366' },
  },
  contour: null,
  dessiner(g, p) {
    const { w, h, s } = g;
    const bande = Math.max(12, 3.5 * s);
    const [pl, ph, ecart] = [Math.max(6, 2 * s), Math.max(4, 1.2 * s), Math.max(8, 2.5 * s)];
    const nombre = Math.max(2, Math.floor((w + ecart) / (pl + ecart)));
    const total = nombre * pl + (nombre - 1) * ecart;
    const depart = (w - total) / 2;
    const trous = (y: number) =>
      Array.from(
        { length: nombre },
        (_, i) => `<rect x="${n(depart + i * (pl + ecart))}" y="${n(y + (bande - ph) / 2)}" width="${n(pl)}" height="${n(ph)}" rx="${n(ph / 4)}"/>`,
      ).join('');
    return (
      `<rect x="0" y="0" width="${n(w)}" height="${n(bande)}" fill="${p.bande}"/>` +
      `<rect x="0" y="${n(h - bande)}" width="${n(w)}" height="${n(bande)}" fill="${p.bande}"/>` +
      `<g fill="${p.trou}">${trous(0)}${trous(h - bande)}</g>` +
      `<rect x="0" y="0" width="${n(w)}" height="${n(h)}" fill="none" stroke="${p.accent}" stroke-width="${n(Math.max(1, s / 2))}"/>`
    );
  },
};

export const comicBurst: Membre<{ principal: string; profond: string; clair: string; accent: string; dot: string }> = {
  id: 'comic-burst',
  coin: (s) => Math.max(10, Math.round(3 * s)),
  marge: (s) => Math.max(12, 3 * s),
  palettes: {
    'pop-art': { ...nuances('#ff1744', '#ffea00'), dot: '#ff1744' },
    'noir-blanc': { principal: '#000000', profond: '#000000', clair: '#ffffff', accent: '#ffffff', dot: '#000000' },
    'retro-comic': { ...nuances('#ff5722', '#00bcd4'), dot: '#ffc107' },
  },
  contour: (g) => contourArrondi(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r, d } = g;
    const contour = contourArrondi(w, h, r);
    const pas = Math.max(8, 2 * s);
    const point = (x: number, y: number, proximite: number) =>
      `<circle cx="${n(x)}" cy="${n(y)}" r="${n(Math.max(0.8, (0.2 + 0.8 * proximite) * d * 0.18))}"/>`;
    let points = '';
    for (let x = r + pas; x < w - r; x += pas) {
      const k = 1 - Math.abs(x - w / 2) / (w / 2);
      points += point(x, -d * 0.5, k) + point(x, h + d * 0.5, k);
    }
    for (let y = r + pas; y < h - r; y += pas) {
      const k = 1 - Math.abs(y - h / 2) / (h / 2);
      points += point(-d * 0.5, y, k) + point(w + d * 0.5, y, k);
    }
    const eclat = Math.max(d, r);
    return (
      `<g fill="${p.dot}" opacity="0.7">${points}</g>` +
      `<path d="${contour}" fill="none" stroke="#111111" stroke-width="${n(1.4 * s)}" stroke-linejoin="round"/>` +
      `<path d="${contour}" fill="none" stroke="${p.principal}" stroke-width="${n(0.6 * s)}"/>` +
      coins(w, h)
        .map(([x, y]) => `<path d="${etoile(x, y, eclat, eclat * 0.5, 8)}" fill="${p.accent}" stroke="#111111" stroke-width="${n(Math.max(1, 0.4 * s))}"/>`)
        .join('')
    );
  },
};

type Tactique = { or: string; orSombre: string; vertMilitaire: string; rougeCrimson: string; brunTactical: string; noirVert: string };
const tactique = (or: string, rouge: string, vert: string): Tactique => ({
  or,
  orSombre: assombrir(or, 0.4),
  vertMilitaire: vert,
  rougeCrimson: rouge,
  brunTactical: '#5c4a2e',
  noirVert: '#0f1a0f',
});

export const metalGearSolid: Membre<Tactique> = {
  id: 'metal-gear-solid',
  coin: () => 0,
  marge: (s) => s / 2 + Math.max(4, s),
  palettes: {
    defaut: tactique('#D4AF37', '#b3001b', '#4A7C3A'),
    'argent-bleu': tactique('#C0C0C0', '#2a6fdb', '#3a5a7c'),
    'noir-rouge': tactique('#FF2222', '#FF2222', '#222222'),
    'vert-militaire': tactique('#4A7C3A', '#c8b560', '#2e4d24'),
  },
  contour: null,
  dessiner(g, p) {
    const { w, h, s } = g;
    const grad = g.id('grad-mgs');
    const bras = Math.max(12, Math.round(3.5 * s));
    const e = s;
    const crochet = (x: number, y: number, sx: number, sy: number) =>
      `<path d="M${n(x)},${n(y + sy * bras)} L${n(x)},${n(y)} L${n(x + sx * bras)},${n(y)}" fill="none"/>`;
    const tic = Math.max(4, s);
    const tics = [0.25, 0.5, 0.75]
      .map((k) => `<line x1="${n(w * k)}" y1="${n(-e)}" x2="${n(w * k)}" y2="${n(-e + tic)}"/><line x1="${n(w * k)}" y1="${n(h + e)}" x2="${n(w * k)}" y2="${n(h + e - tic)}"/>`)
      .join('');
    return (
      `<defs>${degrade(grad, [[0, p.or], [50, p.vertMilitaire], [100, p.orSombre]])}</defs>` +
      `<rect x="0" y="0" width="${n(w)}" height="${n(h)}" fill="none" stroke="url(#${grad})" stroke-width="${n(s)}"/>` +
      `<rect x="${n(s)}" y="${n(s)}" width="${n(Math.max(0, w - 2 * s))}" height="${n(Math.max(0, h - 2 * s))}" fill="none" stroke="${p.noirVert}" stroke-width="${n(Math.max(0.75, 0.2 * s))}"/>` +
      `<g stroke="${p.or}" stroke-width="${n(Math.max(1.5, 0.5 * s))}">` +
      crochet(-e, -e, 1, 1) +
      crochet(w + e, -e, -1, 1) +
      crochet(w + e, h + e, -1, -1) +
      crochet(-e, h + e, 1, -1) +
      `</g><g stroke="${p.rougeCrimson}" stroke-width="${n(Math.max(1, 0.3 * s))}">${tics}</g>`
    );
  },
};

