// The debounce every saving store uses: a burst of calls becomes one call after the last of them. What
// the function throws or rejects is swallowed: a failed save is the store's own business to log.

export interface Debounce<T> {
  /** Cancels a pending call and calls with `valeur` after the delay. */
  planifier(valeur: T): void;
  annuler(): void;
  /** Cancels a pending call and calls with `valeur` now. */
  flush(valeur: T): void;
}

export function creerDebounce<T>(fonction: (valeur: T) => unknown, delaiMs = 300): Debounce<T> {
  let minuterie: ReturnType<typeof setTimeout> | null = null;
  const appeler = (valeur: T) => {
    try {
      const resultat = fonction(valeur);
      if (resultat instanceof Promise) resultat.catch(() => {});
    } catch {
      // swallowed, see above
    }
  };
  const annuler = () => {
    if (minuterie !== null) clearTimeout(minuterie);
    minuterie = null;
  };
  return {
    planifier(valeur) {
      annuler();
      minuterie = setTimeout(() => {
        minuterie = null;
        appeler(valeur);
      }, delaiMs);
    },
    annuler,
    flush(valeur) {
      annuler();
      appeler(valeur);
    },
  };
}
