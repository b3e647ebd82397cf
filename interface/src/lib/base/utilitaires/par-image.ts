// Coalesces a burst of calls into one per displayed frame: pointer moves arrive faster than the page
// paints, and only the last value of a frame is ever seen.

export interface ParImage<T> {
  planifier(valeur: T): void;
  /** Runs a pending call now (the last move before a release must land). */
  vider(): void;
  annuler(): void;
}

export function creerParImage<T>(fonction: (valeur: T) => void): ParImage<T> {
  let enAttente: { valeur: T } | null = null;
  let demande: number | null = null;
  const executer = () => {
    demande = null;
    const suivant = enAttente;
    enAttente = null;
    if (suivant) fonction(suivant.valeur);
  };
  return {
    planifier(valeur) {
      enAttente = { valeur };
      if (typeof requestAnimationFrame !== 'function') return executer();
      if (demande === null) demande = requestAnimationFrame(executer);
    },
    vider() {
      if (demande !== null) cancelAnimationFrame(demande);
      executer();
    },
    annuler() {
      if (demande !== null) cancelAnimationFrame(demande);
      demande = null;
      enAttente = null;
    },
  };
}
