// While the window is hidden, every animation of the page is paused: the CSS ones through a class on
// the root element, the SVG ones element by element.
export const CLASSE_PAUSE = 'animations-en-pause';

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

/** Follows the document's hidden state; answers the function that stops following it. */
export function surveillerVisibilite(document: Document): () => void {
  let visible = true;
  const lire = () => {
    const maintenant = !document.hidden;
    if (maintenant === visible) return;
    visible = maintenant;
    appliquerVisibilite(maintenant, document);
  };
  lire();
  document.addEventListener('visibilitychange', lire);
  return () => document.removeEventListener('visibilitychange', lire);
}
