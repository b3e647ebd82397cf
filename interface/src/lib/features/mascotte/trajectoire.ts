// The delivery flight as a function of the time since it started: in from the left with a hop and a
// bump of scale at the end, 650 ms set down beside the box, then away to the left. Positions are those
// of the mascot picture's left edge and vertical centre, in 1920x1080 reference pixels.

export const DUREE_VOL = 1150;
export const DUREE_DEPOT = 650;
export const DUREE_DEPART = 800;
export const FIN_LIVRAISON = DUREE_VOL + DUREE_DEPOT + DUREE_DEPART;

export type PhaseLivraison = 'entering' | 'depositing' | 'leaving' | 'done';

export interface PointLivraison {
  phase: PhaseLivraison;
  x: number;
  y: number;
  echelle: number;
}

/** Where the mascot stops: 91 px left of the box, at the box's mid-height. */
export function cibleLivraison(x: number, y: number, hauteur: number): { tx: number; ty: number } {
  return { tx: x - 91, ty: y + hauteur * 0.5 };
}

export function pointLivraison(ecoule: number, tx: number, ty: number): PointLivraison {
  if (ecoule < DUREE_VOL) {
    const p = Math.min(Math.max(ecoule, 0) / DUREE_VOL, 1);
    const e = 1 - (1 - p) ** 3;
    const echelle = p > 0.8 ? 1 + 0.1 * Math.sin(((p - 0.8) / 0.2) * Math.PI) : 1;
    return { phase: 'entering', x: -200 + (tx + 200) * e, y: ty - 42 * Math.sin(p * Math.PI), echelle };
  }
  if (ecoule < DUREE_VOL + DUREE_DEPOT) return { phase: 'depositing', x: tx, y: ty, echelle: 1 };
  if (ecoule < FIN_LIVRAISON) {
    const p = (ecoule - DUREE_VOL - DUREE_DEPOT) / DUREE_DEPART;
    return { phase: 'leaving', x: tx + (-400 - tx) * p * p, y: ty - 34 * Math.sin(p * Math.PI), echelle: 1 };
  }
  return { phase: 'done', x: -400, y: ty, echelle: 1 };
}

/** One shake step: up to ±10 px each way and ±12.5 degrees. */
export function secousse(hasard: () => number = Math.random): { dx: number; dy: number; rotation: number } {
  return { dx: (hasard() * 2 - 1) * 10, dy: (hasard() * 2 - 1) * 10, rotation: (hasard() * 2 - 1) * 12.5 };
}
