// The drag and resize of a goal box over the 1920x1080 canvas, in percent of the canvas, whatever scale
// the canvas is shown at.
import type { PositionObjectif } from './store';

export { echelleAffichage } from '../../base/utilitaires/echelle';

const borner = (v: number, min: number, max: number) => Math.min(max, Math.max(min, v));

export interface Depart {
  mode: 'deplacer' | 'redimensionner';
  clientX: number;
  clientY: number;
  position: PositionObjectif;
}

/** The new position (move) or size (resize) after the pointer moved to (clientX, clientY). */
export function apresGeste(depart: Depart, clientX: number, clientY: number, echelle: number): Partial<PositionObjectif> {
  const dx = ((clientX - depart.clientX) / echelle / 1920) * 100;
  const dy = ((clientY - depart.clientY) / echelle / 1080) * 100;
  const p = depart.position;
  if (depart.mode === 'deplacer') return { x: borner(p.x + dx, 0, 100), y: borner(p.y + dy, 0, 100) };
  return { largeur: borner(p.largeur + dx, 5, 100), hauteur: borner(p.hauteur + dy, 3, 100) };
}
