// The mascot's delivery: an animation at a canvas point with a phrase, then the action once the mascot
// has set its parcel down.
import { writable } from 'svelte/store';
import { listen } from '../hote';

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

// ---------------------------------------------------------------------------------------------------
// The broadcast page's mascot: the animations the dashboard sends ("__vellimo" on "/etat", or the host
// event "vellimo:animation" where the page has the host's events).

/** An animation received from the dashboard; one without `etat` is ignored. */
export function appliquerAnimationVellimo(payload: unknown): void {
  if (payload === null || typeof payload !== 'object' || !('etat' in payload)) return;
  const { x, y, message } = payload as { x?: unknown; y?: unknown; message?: unknown };
  vellimoAnimation.set({
    x: typeof x === 'number' ? x : 960,
    y: typeof y === 'number' ? y : 540,
    phrase: typeof message === 'string' ? message : '',
  });
}

let retirerEcouteVellimo: (() => void) | null = null;

export function demarrerEcouteVellimo(): void {
  arreterEcouteVellimo();
  try {
    retirerEcouteVellimo = listen('vellimo:animation', (e) => appliquerAnimationVellimo(e.payload));
  } catch {
    console.log("[Vellimo] Interface d'événements de l'hôte indisponible : mascotte synchronisée par WebSocket uniquement");
  }
}

export function arreterEcouteVellimo(): void {
  retirerEcouteVellimo?.();
  retirerEcouteVellimo = null;
}
