// The preview's drag maths: boxes are placed in percent of the 1920x1080 canvas, which the dashboard
// shows scaled; pointer moves are in screen pixels.
import type { BoiteEcranAttente } from './store';
import { echelleAffichage } from '../../base/utilitaires/echelle';

const borne = (v: number, min: number, max: number) => Math.min(max, Math.max(min, v));

/** The scale the canvas holding `element` is shown at (1 when it is not scaled). */
export function echelleCanvas(element: Element | null, style?: (e: Element) => string): number {
  return echelleAffichage(element?.parentElement ?? null, style);
}

/** Pixels moved on screen, in percent of the canvas width and height. */
export function deplacementPourcent(dx: number, dy: number, echelle: number): { x: number; y: number } {
  return { x: ((dx / echelle) / 1920) * 100, y: ((dy / echelle) / 1080) * 100 };
}

export function boiteDeplacee(depart: BoiteEcranAttente, dx: number, dy: number, echelle: number): Pick<BoiteEcranAttente, 'x' | 'y'> {
  const d = deplacementPourcent(dx, dy, echelle);
  return { x: borne(depart.x + d.x, 0, 100), y: borne(depart.y + d.y, 0, 100) };
}

export function boiteRedimensionnee(depart: BoiteEcranAttente, dx: number, dy: number, echelle: number): Pick<BoiteEcranAttente, 'largeur' | 'hauteur'> {
  const d = deplacementPourcent(dx, dy, echelle);
  return { largeur: borne(depart.largeur + d.x, 5, 100), hauteur: borne(depart.hauteur + d.y, 5, 100) };
}

/** A box centred on its x, y, as CSS inside the canvas. */
export const styleBoite = (b: BoiteEcranAttente) =>
  `left: ${b.x - b.largeur / 2}%; top: ${b.y - b.hauteur / 2}%; width: ${b.largeur}%; height: ${b.hauteur}%;`;
