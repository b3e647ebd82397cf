// The saves that wait: a store writes the settings file a moment after the streamer's last change. The
// close of the window, a stop or a restart from the top bar, writes every one of them at once and waits
// for the writes already under way, so that nothing done just before closing is lost.

const enAttente = new Map<object, () => unknown>();
const enCours = new Set<Promise<unknown>>();

/** The save `cle` will run `ecrire` later: the close runs it now instead. */
export function marquerEnAttente(cle: object, ecrire: () => unknown): void {
  enAttente.set(cle, ecrire);
}

/** The save `cle` ran or was cancelled. */
export function retirerEnAttente(cle: object): void {
  enAttente.delete(cle);
}

/** A write under way (what a save returned): the close waits for it. */
export function suivreEcriture(ecriture: unknown): void {
  if (!(ecriture instanceof Promise)) return;
  const suivie: Promise<unknown> = ecriture.then(
    () => enCours.delete(suivie),
    () => enCours.delete(suivie),
  );
  enCours.add(suivie);
}

/** Runs every waiting save now and waits for every write under way. A save that makes another one wait
 * (the goals write into the scenes, which save in turn) has it run in the next round. */
export async function ecrireCeQuiAttend(): Promise<void> {
  for (let tour = 0; tour < 5 && (enAttente.size > 0 || enCours.size > 0); tour++) {
    const ecritures = [...enAttente.values()];
    enAttente.clear();
    for (const ecrire of ecritures) {
      try {
        suivreEcriture(ecrire());
      } catch (erreur) {
        console.warn('[App] Sauvegarde en attente échouée :', erreur);
      }
    }
    await Promise.allSettled([...enCours]);
  }
}
