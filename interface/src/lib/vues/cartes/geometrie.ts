// Dragging and resizing a card: the new geometry from where the pointer went since the press. A card
// may leave the view entirely; its size never goes below 240 by 160.
export const LARGEUR_MIN = 240;
export const HAUTEUR_MIN = 160;

export interface Point {
  x: number;
  y: number;
}

export function positionGlissee(depart: Point, pointeurDepart: Point, pointeur: Point): Point {
  return { x: depart.x + pointeur.x - pointeurDepart.x, y: depart.y + pointeur.y - pointeurDepart.y };
}

export function tailleRedimensionnee(
  depart: { largeur: number; hauteur: number },
  pointeurDepart: Point,
  pointeur: Point,
): { largeur: number; hauteur: number } {
  return {
    largeur: Math.max(LARGEUR_MIN, depart.largeur + pointeur.x - pointeurDepart.x),
    hauteur: Math.max(HAUTEUR_MIN, depart.hauteur + pointeur.y - pointeurDepart.y),
  };
}
