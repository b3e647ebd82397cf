// Machine frames: mecha-viewport, naval-tech.
import { assombrir, coins, contourArrondi, eclaircir, lueur, n, repartir } from './commun';
import type { Membre } from './membre';

const mecha = (glow: string) => ({ glow, glowClair: eclaircir(glow, 0.55), glowDark: assombrir(glow, 0.6) });

export const mechaViewport: Membre<{ glow: string; glowClair: string; glowDark: string }> = {
  id: 'mecha-viewport',
  trait: [2, 24, 6],
  coin: (s) => Math.max(12, Math.round(2.8 * s)),
  rayon: (w, h, s) => Math.max(4, Math.min(Math.max(12, Math.round(2.8 * s)) - 0.9 * s, w / 4, h / 4)),
  marge: (s) => Math.max(10, 2.5 * s),
  palettes: {
    defaut: mecha('#39ff14'),
    rouge: mecha('#ff2244'),
    bleu: mecha('#22aaff'),
    orange: mecha('#ff8800'),
  },
  contour: (g) => contourArrondi(g.w, g.h, g.r, 0.9 * g.s),
  dessiner(g, p) {
    const { w, h, s, r } = g;
    const glow = g.id('glow-mecha');
    const i = 0.9 * s;
    const plaque = Math.max(14, 3.5 * s);
    const plaques = coins(w, h)
      .map(([x, y], k) => {
        const [sx, sy] = [k === 0 || k === 3 ? 1 : -1, k < 2 ? 1 : -1];
        const d =
          `M${n(x - sx * s * 0.6)},${n(y + sy * plaque)} L${n(x - sx * s * 0.6)},${n(y - sy * s * 0.6)} L${n(x + sx * plaque)},${n(y - sy * s * 0.6)} ` +
          `L${n(x + sx * plaque * 0.7)},${n(y + sy * s * 0.5)} L${n(x + sx * s * 0.5)},${n(y + sy * plaque * 0.7)} Z`;
        const lampe = (t: number, c: string) =>
          `<circle cx="${n(x + sx * plaque * t)}" cy="${n(y + sy * s * 0.05)}" r="${n(Math.max(1.2, 0.3 * s))}" fill="${c}"/>`;
        return `<path d="${d}" fill="#1c1f24" stroke="${p.glowDark}" stroke-width="1"/>${lampe(0.3, p.glowClair)}${lampe(0.55, p.glow)}`;
      })
      .join('');
    const tics = [...repartir(r, w - r, 60).map((x) => [x, i, x, i + s]), ...repartir(r, h - r, 60).map((y) => [i, y, i + s, y])]
      .flatMap(([x1, y1, x2, y2]) => [
        `<line x1="${n(x1)}" y1="${n(y1)}" x2="${n(x2)}" y2="${n(y2)}"/>`,
        `<line x1="${n(x1 === x2 ? x1 : w - x1)}" y1="${n(y1 === y2 ? y1 : h - y1)}" x2="${n(x1 === x2 ? x2 : w - x2)}" y2="${n(y1 === y2 ? y2 : h - y2)}"/>`,
      ])
      .join('');
    return (
      `<defs>${lueur(glow, [3])}</defs>` +
      `<path d="${contourArrondi(w, h, r + i, 0)}" fill="none" stroke="${p.glowDark}" stroke-width="${n(s * 1.2)}" opacity="0.7"/>` +
      `<path d="${contourArrondi(w, h, r, i)}" fill="none" stroke="${p.glow}" stroke-width="${n(Math.max(1.5, 0.5 * s))}" filter="url(#${glow})"/>` +
      `<path d="${contourArrondi(w, h, Math.max(0, r - i), 2 * i)}" fill="none" stroke="${p.glowClair}" stroke-width="${n(Math.max(0.6, 0.15 * s))}" opacity="0.6"/>` +
      `<g stroke="${p.glow}" stroke-width="${n(Math.max(0.6, 0.15 * s))}" opacity="0.7">${tics}</g>` +
      plaques
    );
  },
};

type Naval = { accent: string; pulse: string; subtle: string; electric: string; whiteSubtle: string };
const naval = (accent: string, electric: string): Naval => ({
  accent,
  pulse: eclaircir(accent, 0.4),
  subtle: assombrir(accent, 0.55),
  electric,
  whiteSubtle: '#d8eef5',
});

export const navalTech: Membre<Naval> = {
  id: 'naval-tech',
  coin: (s) => Math.max(12, Math.round(2.5 * s)),
  marge: (s) => Math.max(8, 2 * s),
  palettes: {
    defaut: naval('#00f0ff', '#7df9ff'),
    'vert-sonar': naval('#39ff14', '#b6ff9e'),
    ambre: naval('#ffaa00', '#ffe08a'),
    'rouge-alerte': naval('#ff2244', '#ff8c9c'),
  },
  contour: (g) => contourArrondi(g.w, g.h, g.r),
  dessiner(g, p) {
    const { w, h, s, r, d } = g;
    const glow = g.id('glow-naval');
    const e = Math.max(2, 0.6 * s);
    const triangle = Math.max(6, 2 * s);
    const triangles = coins(w, h, -d * 0.35)
      .map(([x, y], k) => {
        const [sx, sy] = [k === 0 || k === 3 ? 1 : -1, k < 2 ? 1 : -1];
        return `<path d="M${n(x)},${n(y)} L${n(x + sx * triangle)},${n(y)} L${n(x)},${n(y + sy * triangle)} Z" fill="${p.accent}"/>`;
      })
      .join('');
    const tic = (x: number, grand: boolean) => {
      const l = grand ? d * 0.6 : d * 0.35;
      return `<line x1="${n(x)}" y1="${n(-e)}" x2="${n(x)}" y2="${n(-e - l)}"/><line x1="${n(x)}" y1="${n(h + e)}" x2="${n(x)}" y2="${n(h + e + l)}"/>`;
    };
    const tics = repartir(r, w - r, 24)
      .map((x, i) => tic(x, i % 4 === 0))
      .join('');
    return (
      `<defs>${lueur(glow, [2.5])}</defs>` +
      `<path d="${contourArrondi(w, h, r)}" fill="none" stroke="${p.accent}" stroke-width="${n(s)}" filter="url(#${glow})"/>` +
      `<path d="${contourArrondi(w, h, r + e, -e)}" fill="none" stroke="${p.subtle}" stroke-width="${n(Math.max(0.75, 0.25 * s))}"/>` +
      `<path d="${contourArrondi(w, h, Math.max(0, r - e), e)}" fill="none" stroke="${p.whiteSubtle}" stroke-width="${n(Math.max(0.5, 0.15 * s))}" opacity="0.4"/>` +
      `<g stroke="${p.electric}" stroke-width="${n(Math.max(0.75, 0.2 * s))}" opacity="0.75">${tics}</g>` +
      triangles
    );
  },
};
