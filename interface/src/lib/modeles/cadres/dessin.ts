// A frame from its setting: the SVG text drawn over the widget (and its light trail), and the clip
// shape the widget's body follows. Both are memoised on every parameter they read, so redrawing a
// scene, or dragging one widget, computes again only what changed.
import { resoudreStyle } from './catalogue';
import { contourArrondi, couleurValide, n, nettoyerId, parPas } from './commun';
import { contourMembre, genererMembre } from './membre';
import { ANIMES_PAR_EUX_MEMES, MEMBRES } from './membres';

export interface ProprietesCadre {
  style?: string | null;
  variante?: string | null;
  largeur?: number;
  hauteur?: number;
  couleur?: string | null;
  couleurFin?: string | null;
  strokeWidth?: number | null;
  idCadre?: string | null;
  animationBordure?: boolean | null;
}

const taille = (v: number | undefined) => (v === undefined ? 100 : v);
const tailleValide = (v: number) => Number.isFinite(v) && v > 0;

// --- Memo ----------------------------------------------------------------------------------------------

const LIMITE_MEMO = 600;
const memo = new Map<string, string | null>();

function memorise<T extends string | null>(cle: string, calcul: () => T): T {
  if (memo.has(cle)) {
    const valeur = memo.get(cle) as T;
    // Most recently used last: the oldest entries leave first.
    memo.delete(cle);
    memo.set(cle, valeur);
    return valeur;
  }
  const valeur = calcul();
  memo.set(cle, valeur);
  if (memo.size > LIMITE_MEMO) memo.delete(memo.keys().next().value as string);
  return valeur;
}

/** How many markups were computed rather than found (for tests and the benchmark). */
export const statistiquesMemo = { calculs: 0 };
export function viderMemo(): void {
  memo.clear();
  statistiquesMemo.calculs = 0;
}

// --- Clip shape -----------------------------------------------------------------------------------------

// No member's outline depends on its variant: only the palette does.
function contourDe(style: string, w: number, h: number, stroke: number | undefined): string | null {
  if (style === 'arrondis') {
    const c = Math.min(8, w / 4, h / 4);
    return contourArrondi(w, h, c);
  }
  const membre = MEMBRES.get(style);
  if (!membre) return null;
  return contourMembre(membre, w, h, stroke);
}

/** The CSS clip-path a frame gives a box: "path('…')", or null (no style, "carre", no outline). */
export function decoupeCadre(
  style: string | null | undefined,
  variante: string | null | undefined,
  largeur: number,
  hauteur: number,
  strokeWidth: number | null | undefined,
): string | null {
  if (!style || !tailleValide(largeur) || !tailleValide(hauteur)) return null;
  const resolu = resoudreStyle(style, variante);
  const stroke = typeof strokeWidth === 'number' ? strokeWidth : undefined;
  return memorise(`decoupe|${resolu.style}|${largeur}|${hauteur}|${stroke}`, () => {
    try {
      const contour = contourDe(resolu.style, largeur, hauteur, stroke);
      return contour ? `path('${contour}')` : null;
    } catch {
      return null;
    }
  });
}

// --- Light trail ----------------------------------------------------------------------------------------

/** The light trail running round the frame's outline (not for the three tribal frames). */
export function traineeLumineuse(
  style: string,
  largeur: number,
  hauteur: number,
  stroke: number | undefined,
  idCadre: string | null | undefined,
): string {
  if (!tailleValide(largeur) || !tailleValide(hauteur)) return '';
  const u = typeof stroke === 'number' && Number.isFinite(stroke) ? Math.max(1, stroke) : 4;
  let chemin: string | null = null;
  try {
    chemin = contourDe(style, largeur, hauteur, u);
  } catch {
    chemin = null;
  }
  chemin ??= contourArrondi(largeur, hauteur, style === 'arrondis' ? 8 : 0);
  const g = 2 * (largeur + hauteur);
  const tiret = Math.max(20, Math.round(0.12 * g));
  const ecart = Math.round(g - tiret);
  const filtre = `anim-glow-${idCadre ? nettoyerId(idCadre) : 'anim'}`;
  const [W, H] = [n(largeur + 2 * u), n(hauteur + 2 * u)];
  // Stepped rather than continuous: the dash moves four times a second and its glow changes once, so
  // an idle scene never repaints at the display's rate. Each step blurs the whole trail again, which is
  // what a trail costs (30 of them take most of a core without a GPU).
  const opacite = '<animate attributeName="opacity" values="0.4;0.7;1;0.7" dur="4s" calcMode="discrete" repeatCount="indefinite"/>';
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${W}" height="${H}" viewBox="${n(-u)} ${n(-u)} ${W} ${H}" preserveAspectRatio="none" ` +
    `style="position:absolute; top:${n(-u)}px; left:${n(-u)}px; pointer-events:none; z-index:var(--z-c-cadre);">` +
    `<defs><filter id="${filtre}" x="-60%" y="-60%" width="220%" height="220%">` +
    `<feGaussianBlur in="SourceGraphic" stdDeviation="6" result="f0"/><feGaussianBlur in="SourceGraphic" stdDeviation="3" result="f1"/>` +
    `<feMerge><feMergeNode in="f0"/><feMergeNode in="f1"/><feMergeNode in="SourceGraphic"/></feMerge></filter></defs>` +
    `<path d="${chemin}" fill="none" stroke="#67e8f9" stroke-width="${n(Math.max(2, 0.5 * u))}" stroke-linejoin="miter" stroke-linecap="round" ` +
    `stroke-dasharray="${tiret} ${ecart}" opacity="0.9" filter="url(#${filtre})">${parPas('stroke-dashoffset', 0, -g, 4, 16)}${opacite}</path></svg>`
  );
}

// --- The frame ------------------------------------------------------------------------------------------

function cadreSimple(style: 'arrondis' | 'carre', w: number, h: number, stroke: number, couleur: string, couleurFin: string, id: string): string {
  const m = stroke / 2;
  const gradient = `grad-cadre-${id}-${style}`;
  const [W, H] = [n(w + stroke), n(h + stroke)];
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${W}" height="${H}" viewBox="${n(-m)} ${n(-m)} ${W} ${H}" preserveAspectRatio="none" ` +
    `style="position:absolute; top:${n(-m)}px; left:${n(-m)}px; pointer-events:none;">` +
    `<defs><linearGradient id="${gradient}" x1="0%" y1="0%" x2="100%" y2="100%"><stop offset="0%" stop-color="${couleur}"/>` +
    `<stop offset="100%" stop-color="${couleurFin}"/></linearGradient></defs>` +
    `<rect x="0" y="0" width="${n(w)}" height="${n(h)}" rx="${style === 'arrondis' ? 8 : 0}" fill="none" stroke="url(#${gradient})" stroke-width="${n(stroke)}"/></svg>`
  );
}

function calculerCadre(p: ProprietesCadre, w: number, h: number): string {
  const couleur = couleurValide(p.couleur, '#ffffff');
  const couleurFin = couleurValide(p.couleurFin, couleur);
  const stroke = typeof p.strokeWidth === 'number' && Number.isFinite(p.strokeWidth) ? Math.max(1, p.strokeWidth) : 4;
  const { style, variante } = resoudreStyle(p.style ?? 'carre', p.variante);
  let cadre = '';
  if (style === 'arrondis' || style === 'carre') {
    cadre = cadreSimple(style, w, h, stroke, couleur, couleurFin, nettoyerId(p.idCadre || 'd'));
  } else {
    const membre = MEMBRES.get(style);
    if (!membre) return '';
    cadre = genererMembre(membre, {
      largeur: w,
      hauteur: h,
      idCadre: p.idCadre ?? undefined,
      strokeWidth: stroke,
      variante,
      couleur,
      couleurFin,
      animationBordure: p.animationBordure === true,
    });
  }
  if (p.animationBordure === true && !ANIMES_PAR_EUX_MEMES.has(style)) {
    cadre += traineeLumineuse(style, w, h, stroke, p.idCadre ? `${p.idCadre}-anim` : null);
  }
  return cadre;
}

/** The frame's SVG text (then its light trail when asked), or "" when nothing is drawn. */
export function markupCadre(p: ProprietesCadre): string {
  const [w, h] = [taille(p.largeur), taille(p.hauteur)];
  if (!tailleValide(w) || !tailleValide(h)) return '';
  const cle = JSON.stringify([p.style, p.variante, w, h, p.couleur, p.couleurFin, p.strokeWidth, p.idCadre, p.animationBordure === true]);
  return memorise(cle, () => {
    statistiquesMemo.calculs++;
    return calculerCadre(p, w, h);
  });
}
