// The canvas arithmetic: fitting the 1920x1080 surface into its host, the OBS holes and their mask, and
// what a drag or a resize does to a widget.
import { HAUTEUR_CANVAS, LARGEUR_CANVAS, type Widget } from '../../modeles/scenes/modele';

export interface Ajustement {
  scale: number;
  offsetX: number;
  offsetY: number;
}

/** Centred letter-box; a host without area changes nothing (null). */
export function ajusterCanvas(largeur: number, hauteur: number): Ajustement | null {
  if (!(largeur > 0) || !(hauteur > 0)) return null;
  const scale = Math.min(largeur / LARGEUR_CANVAS, hauteur / HAUTEUR_CANVAS);
  return { scale, offsetX: (largeur - LARGEUR_CANVAS * scale) / 2, offsetY: (hauteur - HAUTEUR_CANVAS * scale) / 2 };
}

export interface TrouObs {
  left: number;
  top: number;
  right: number;
  bottom: number;
  zIndex: number;
}

export function trousObs(widgets: readonly Widget[]): TrouObs[] {
  return widgets
    .filter((w) => w.visible !== false && w.trouObs === true)
    .map((w) => ({
      left: Math.round(w.x),
      top: Math.round(w.y),
      right: Math.round(w.x + w.largeur),
      bottom: Math.round(w.y + w.hauteur),
      zIndex: w.zIndex ?? 0,
    }));
}

export function cheminMasque(trous: readonly TrouObs[]): string {
  return (
    `M0,0 L${LARGEUR_CANVAS},0 L${LARGEUR_CANVAS},${HAUTEUR_CANVAS} L0,${HAUTEUR_CANVAS} Z` +
    trous.map((t) => ` M${t.left},${t.top} L${t.left},${t.bottom} L${t.right},${t.bottom} L${t.right},${t.top} Z`).join('')
  );
}

/** The mask image that leaves the holes transparent (white keeps, the even-odd rule cuts). */
export function urlMasque(trous: readonly TrouObs[]): string {
  const svg =
    `<svg xmlns='http://www.w3.org/2000/svg' width='${LARGEUR_CANVAS}' height='${HAUTEUR_CANVAS}'>` +
    `<path fill='white' fill-rule='evenodd' d='${cheminMasque(trous)}'/></svg>`;
  return `data:image/svg+xml;utf8,${svg.replaceAll('<', '%3C').replaceAll('>', '%3E')}`;
}

/** The mask of each stacking level: a widget is cut only by the holes above it. The holes sorted by z
 * make every "holes above z" a suffix of one list, so a scene has at most one mask per hole. */
export function masquesParNiveau(trous: readonly TrouObs[]): (zIndex: number) => string | null {
  const tries = [...trous].sort((a, b) => a.zIndex - b.zIndex);
  const cache = new Map<number, string>();
  return (zIndex) => {
    const debut = tries.findIndex((t) => t.zIndex > zIndex);
    if (debut < 0) return null;
    let url = cache.get(debut);
    if (url === undefined) {
      url = urlMasque(tries.slice(debut));
      cache.set(debut, url);
    }
    return url;
  };
}

// ---------------------------------------------------------------------------------------------------
// Drag and resize.

export const SEUIL_GLISSER = 5;
export const LARGEUR_MIN = 50;
export const HAUTEUR_MIN = 30;

/** A press becomes a drag once the pointer is 5 px away from it (screen pixels, Euclidean). */
export function seuilAtteint(dx: number, dy: number): boolean {
  return Math.hypot(dx, dy) >= SEUIL_GLISSER;
}

const borner = (v: number, min: number, max: number) => Math.min(max, Math.max(min, v));

export function positionGlissee(
  depart: { x: number; y: number },
  ecran: { dx: number; dy: number },
  scale: number,
  taille: { largeur: number; hauteur: number },
): { x: number; y: number } {
  return {
    x: Math.round(borner(depart.x + ecran.dx / scale, 0, LARGEUR_CANVAS - taille.largeur)),
    y: Math.round(borner(depart.y + ecran.dy / scale, 0, HAUTEUR_CANVAS - taille.hauteur)),
  };
}

export function tailleRedimensionnee(
  depart: { largeur: number; hauteur: number },
  ecran: { dx: number; dy: number },
  scale: number,
  position: { x: number; y: number },
): { largeur: number; hauteur: number } {
  const largeur = Math.min(LARGEUR_CANVAS - position.x, Math.max(LARGEUR_MIN, depart.largeur + ecran.dx / scale));
  const hauteur = Math.min(HAUTEUR_CANVAS - position.y, Math.max(HAUTEUR_MIN, depart.hauteur + ecran.dy / scale));
  return { largeur: Math.round(largeur), hauteur: Math.round(hauteur) };
}
