// The debounce every saving store uses: a burst of calls becomes one call after the last of them. What
// the function throws or rejects is swallowed: a failed save is the store's own business to log. A call
// that waits is known to the close of the window, which makes it at once (sauvegardes-en-attente), and
// so is a call's write while it runs.
import { marquerEnAttente, retirerEnAttente, suivreEcriture } from './sauvegardes-en-attente';

export interface Debounce<T> {
  /** Cancels a pending call and calls with `valeur` after the delay. */
  planifier(valeur: T): void;
  annuler(): void;
  /** Cancels a pending call and calls with `valeur` now. */
  flush(valeur: T): void;
}

export function creerDebounce<T>(fonction: (valeur: T) => unknown, delaiMs = 300): Debounce<T> {
  let minuterie: ReturnType<typeof setTimeout> | null = null;
  const cle = {};
  const appeler = (valeur: T) => {
    try {
      const resultat = fonction(valeur);
      if (resultat instanceof Promise) {
        resultat.catch(() => {});
        suivreEcriture(resultat);
      }
    } catch {
      // swallowed, see above
    }
  };
  const annuler = () => {
    if (minuterie !== null) clearTimeout(minuterie);
    minuterie = null;
    retirerEnAttente(cle);
  };
  const flush = (valeur: T) => {
    annuler();
    appeler(valeur);
  };
  return {
    planifier(valeur) {
      annuler();
      minuterie = setTimeout(() => {
        minuterie = null;
        retirerEnAttente(cle);
        appeler(valeur);
      }, delaiMs);
      marquerEnAttente(cle, () => flush(valeur));
    },
    annuler,
    flush,
  };
}
