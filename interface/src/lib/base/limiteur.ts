// At most one send per period: a change sends at once when the period since the last send is over;
// otherwise one send is planned for the end of the period. The value is built when sending, so the
// planned send carries the state of that moment.

export interface Limiteur {
  demander(): void;
  annuler(): void;
}

export function creerLimiteur(periodeMs: number, envoyer: () => void, maintenant: () => number = () => Date.now()): Limiteur {
  let dernier = Number.NEGATIVE_INFINITY;
  let minuterie: ReturnType<typeof setTimeout> | null = null;
  const annuler = () => {
    if (minuterie !== null) clearTimeout(minuterie);
    minuterie = null;
  };
  const tirer = () => {
    minuterie = null;
    dernier = maintenant();
    envoyer();
  };
  return {
    demander() {
      const ecoule = maintenant() - dernier;
      annuler();
      // A clock set back (elapsed below 0) must not hold the next send for long.
      if (ecoule >= periodeMs || ecoule < 0) tirer();
      else minuterie = setTimeout(tirer, periodeMs - ecoule);
    },
    annuler,
  };
}

/** Subscribes to every store; the first call of each subscription (made at once) counts as a change. */
export function abonnerTous(stores: readonly { subscribe(f: (v: unknown) => void): () => void }[], surChangement: () => void): () => void {
  const desabonnements = stores.map((s) => s.subscribe(() => surChangement()));
  return () => {
    for (const d of desabonnements) d();
  };
}
