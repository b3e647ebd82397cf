// The mascot's delivery: an animation at a canvas point with a phrase, then the action once the mascot
// has set its parcel down.
import { writable } from 'svelte/store';

export interface AnimationMascotte {
  x: number;
  y: number;
  phrase: string;
}

export const vellimoAnimation = writable<AnimationMascotte | null>(null);

/** How long the mascot takes to reach the point and set the parcel down. */
export const DUREE_LIVRAISON = 1150;

export const PHRASES_LIVRAISON_WIDGET = ['Et voilà, un {type} tout frais !', 'Livraison express : un {type} !'];

export function phraseLivraisonWidget(type: string, hasard = Math.random()): string {
  const modele = PHRASES_LIVRAISON_WIDGET[Math.floor(hasard * PHRASES_LIVRAISON_WIDGET.length)];
  return modele.replace('{type}', type);
}

export function livraisonMascotte(x: number, y: number, phrase: string, action: () => void): void {
  vellimoAnimation.set({ x, y, phrase });
  setTimeout(() => {
    vellimoAnimation.set(null);
    action();
  }, DUREE_LIVRAISON);
}
