// One generated frame: its stroke range, corner and margin rules, palettes by variant, outline and
// drawing; and the run that turns the parameters of a frame into its SVG text or its clip outline.
import { bornerTrait, enveloppe, graine, nettoyerId } from './commun';

/** What a member's drawing receives, every number already checked. */
export interface Geometrie {
  w: number;
  h: number;
  /** The stroke, clamped to the member's range. */
  s: number;
  /** The corner size, r = min(corner(s), w/4, h/4) unless the member says otherwise. */
  r: number;
  /** The margin the frame reaches beyond the widget. */
  d: number;
  /** The seed of the scattered decorations. */
  graine: number;
  /** The light trail and pulses of the members that animate themselves. */
  anime: boolean;
  couleur: string;
  couleurFin: string;
  /** A unique id for the markup: the prefix, "-" and the sanitised frame id. */
  id: (prefixe: string) => string;
}

export type Palette = Readonly<Record<string, string>>;

export interface Membre<P extends Palette = Palette> {
  id: string;
  /** [min, max, default] of the stroke: 1..20 and 4 unless the member says otherwise. */
  trait?: readonly [number, number, number];
  coin: (s: number) => number;
  /** A corner rule that is not min(corner(s), w/4, h/4). */
  rayon?: (w: number, h: number, s: number) => number;
  marge: (s: number) => number;
  /** The id used when the frame has none: "d" unless the member says "default". */
  idAbsent?: string;
  /** Keyed by variant id; the first key is the default variant. */
  palettes: Readonly<Record<string, P>>;
  /** The outline of the main stroke, also the clip shape; null when the body stays rectangular. */
  contour: ((g: Geometrie) => string) | null;
  dessiner(g: Geometrie, p: P): string;
}

export interface ParametresMembre {
  largeur: number;
  hauteur: number;
  idCadre?: string;
  strokeWidth?: number;
  variante?: string | null;
  couleur: string;
  couleurFin: string;
  animationBordure?: boolean;
}

function geometrie(m: Membre, p: ParametresMembre): Geometrie {
  const [min, max, defaut] = m.trait ?? [1, 20, 4];
  const { largeur: w, hauteur: h } = p;
  const s = bornerTrait(p.strokeWidth, min, max, defaut);
  const r = m.rayon ? m.rayon(w, h, s) : Math.min(m.coin(s), w / 4, h / 4);
  const suffixe = nettoyerId(p.idCadre || m.idAbsent || 'd');
  return {
    w,
    h,
    s,
    r,
    d: m.marge(s),
    graine: graine(p.idCadre),
    anime: p.animationBordure ?? true,
    couleur: p.couleur,
    couleurFin: p.couleurFin,
    id: (prefixe) => `${prefixe}-${suffixe}`,
  };
}

/** The palette of a variant; an unknown variant uses the default one (the first). */
export function paletteDe<P extends Palette>(m: Membre<P>, variante: string | null | undefined): P {
  if (variante && Object.hasOwn(m.palettes, variante)) return m.palettes[variante];
  return m.palettes[Object.keys(m.palettes)[0]];
}

export function genererMembre(m: Membre, p: ParametresMembre): string {
  const g = geometrie(m, p);
  return enveloppe(g.w, g.h, g.d, m.dessiner(g, paletteDe(m, p.variante)));
}

/** The member's outline for a size and a stroke, or null when it has none. */
export function contourMembre(m: Membre, largeur: number, hauteur: number, strokeWidth: number | undefined): string | null {
  if (!m.contour) return null;
  return m.contour(geometrie(m, { largeur, hauteur, strokeWidth, couleur: '#ffffff', couleurFin: '#ffffff' }));
}
