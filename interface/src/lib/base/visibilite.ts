// While the page is hidden (a minimised window, an OBS browser source OBS does not render), every
// animation of the page is paused: the CSS ones through a class on the root element, the SVG ones
// element by element. The dashboard and the broadcast page share this watcher.
import { writable } from 'svelte/store';

export const CLASSE_PAUSE = 'animations-en-pause';

/** True while the document is visible. */
export const animationsActives = writable(true);

export function appliquerVisibilite(visible: boolean, document: Document): void {
  document.documentElement.classList.toggle(CLASSE_PAUSE, !visible);
  for (const svg of document.querySelectorAll('svg')) {
    if (svg.parentElement?.closest('svg')) continue;
    try {
      if (visible) svg.unpauseAnimations();
      else svg.pauseAnimations();
    } catch {
      // An SVG that cannot pause keeps running.
    }
  }
}

let documentSuivi: Document | null = globalThis.document ?? null;
let actives = true;
// Acts on changes only: the first call of the subscription is the initial value.
animationsActives.subscribe((valeur) => {
  if (valeur === actives) return;
  actives = valeur;
  if (documentSuivi) appliquerVisibilite(valeur, documentSuivi);
});

/** Follows the document's hidden state; answers the function that stops following it. */
export function surveillerVisibilite(document: Document): () => void {
  documentSuivi = document;
  const lire = () => animationsActives.set(!document.hidden);
  lire();
  document.addEventListener('visibilitychange', lire);
  return () => document.removeEventListener('visibilitychange', lire);
}
