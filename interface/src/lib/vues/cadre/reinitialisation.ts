// The full reset as the dialog runs it: the scenes stop saving, the core deletes everything, and the
// application restarts 1.5 s later (or the page reloads when the restart is refused). A failure lets
// the scenes save again and shows the core's text.
import { invoke, type CommandeSansArgument } from '../../base/hote';
import { setAutoSaveSuspendu } from '../../features/scenes/store';

export type EtapeReinitialisation = 'confirmation' | 'suppression' | 'termine' | 'erreur';

export const DELAI_REDEMARRAGE = 1500;

export interface Dependances {
  invoquer: (commande: CommandeSansArgument) => Promise<unknown>;
  suspendreSauvegarde: (suspendu: boolean) => void;
  recharger: () => void;
  planifier: (fonction: () => void, ms: number) => void;
}

const dependancesHote: Dependances = {
  invoquer: (commande) => invoke(commande),
  suspendreSauvegarde: setAutoSaveSuspendu,
  recharger: () => location.reload(),
  planifier: (fonction, ms) => void setTimeout(fonction, ms),
};

export async function reinitialiserTout(
  changer: (etape: EtapeReinitialisation, erreur?: string) => void,
  dependances: Dependances = dependancesHote,
): Promise<void> {
  changer('suppression');
  dependances.suspendreSauvegarde(true);
  try {
    await dependances.invoquer('reinitialiser_toutes_donnees');
  } catch (erreur) {
    dependances.suspendreSauvegarde(false);
    changer('erreur', typeof erreur === 'string' ? erreur : String(erreur));
    return;
  }
  changer('termine');
  dependances.planifier(() => {
    dependances.invoquer('app_redemarrer').catch(() => dependances.recharger());
  }, DELAI_REDEMARRAGE);
}

/** The dialog closes in every step but while the data is being deleted. */
export function fermeturePermise(etape: EtapeReinitialisation): boolean {
  return etape !== 'suppression';
}
