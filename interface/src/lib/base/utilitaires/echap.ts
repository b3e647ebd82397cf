// Escape pressed anywhere in the window, for the dialogs that close with it; answers the function that
// stops listening.
export function surEchap(fonction: () => void): () => void {
  const surTouche = (e: KeyboardEvent) => {
    if (e.key === 'Escape') fonction();
  };
  window.addEventListener('keydown', surTouche);
  return () => window.removeEventListener('keydown', surTouche);
}
