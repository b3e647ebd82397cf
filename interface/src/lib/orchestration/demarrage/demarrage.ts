// The dashboard's start-up: steps started in a fixed order without waiting for each other (a step that
// must follow another chains it itself), inside one guard, and the stops run in their own order when
// the dashboard goes away.

export interface Etape {
  /** Its place in the start-up order, for the logs and the tests. */
  nom: string;
  lancer: () => unknown;
}

/** Starts every step in order. A step that throws at once stops the start-up there; a step that fails
 * later handles its own failure (a rejection that escapes it is still logged). */
export function lancerEtapes(etapes: readonly Etape[]): void {
  try {
    for (const etape of etapes) {
      const resultat = etape.lancer();
      if (resultat instanceof Promise) {
        resultat.catch((erreur) => console.warn(`[App] Étape ${etape.nom} échouée :`, erreur));
      }
    }
  } catch (erreur) {
    console.error('[App] Erreur dans onMount :', erreur);
  }
}

/** A stop: run and, when `attendre` is set, waited for before the next one. */
export interface Arret {
  nom: string;
  arreter: () => unknown;
  attendre?: boolean;
}

export async function arreterDansLOrdre(arrets: readonly Arret[]): Promise<void> {
  for (const arret of arrets) {
    try {
      const resultat = arret.arreter();
      if (arret.attendre) await resultat;
      else if (resultat instanceof Promise) resultat.catch((e) => console.warn(`[App] Arrêt ${arret.nom} échoué :`, e));
    } catch (erreur) {
      console.warn(`[App] Arrêt ${arret.nom} échoué :`, erreur);
    }
  }
}

/** Stop functions that arrive later than the stops are declared (listeners registered asynchronously). */
export class Arrets {
  private readonly fonctions = new Map<string, () => unknown>();

  garder(nom: string, arreter: () => unknown): void {
    this.fonctions.set(nom, arreter);
  }

  /** The kept stop, or nothing. */
  arret(nom: string, attendre = false): Arret {
    return { nom, attendre, arreter: () => this.fonctions.get(nom)?.() };
  }
}
