// How the OBS cards tell the user how an action of the store ended: its own text on success, the core's
// error text inside the card's error text otherwise.
import { traduire } from '../../base/textes';
import { notifierErreur } from '../../base/notifications';
import type { ResultatAction } from './production';

/** Awaits the action, then notifies; true when it succeeded. */
export async function annoncer(
  action: Promise<ResultatAction>,
  notifierSucces: (message: string) => unknown,
  cleSucces: string,
  cleErreur: string,
  parametres: Record<string, string> = {},
): Promise<boolean> {
  const resultat = await action;
  if (resultat === true) notifierSucces(traduire(cleSucces, parametres));
  else notifierErreur(traduire(cleErreur, { erreur: resultat }));
  return resultat === true;
}
