// What went wrong with the settings file, told to the streamer in notices that stay until they close
// them: a file moved aside at start, a file that could not be opened, saves that fail (that notice goes
// once a save works again). The log has the same in the core's words.
import { traduire } from '../../base/textes';
import { fermerNotification, notifierAttention, notifierErreur } from '../../base/notifications';
import { etatFichierParametres } from '../../base/parametres-ui';

/** Follows the settings file's state; answers the function that stops following it. */
export function signalerEtatParametres(): () => void {
  let misDeCoteVu: string | null = null;
  let chargementVu = false;
  let avisSauvegarde: number | null = null;
  return etatFichierParametres.subscribe((etat) => {
    if (etat.misDeCote && etat.misDeCote.misDeCote !== misDeCoteVu) {
      misDeCoteVu = etat.misDeCote.misDeCote;
      console.warn('[App] qiv-config.dat illisible, mis de côté :', etat.misDeCote);
      notifierAttention(traduire('stockage.reglagesMisDeCote', { chemin: etat.misDeCote.misDeCote, raison: etat.misDeCote.raison }), 0);
    }
    if (etat.chargementEchoue && !chargementVu) {
      chargementVu = true;
      notifierErreur(traduire('stockage.reglagesIllisibles', { erreur: etat.chargementEchoue }), 0);
    }
    if (etat.sauvegardeEchouee && avisSauvegarde === null) {
      avisSauvegarde = notifierErreur(traduire('stockage.sauvegardeEchouee', { erreur: etat.sauvegardeEchouee }), 0);
    } else if (!etat.sauvegardeEchouee && avisSauvegarde !== null) {
      fermerNotification(avisSauvegarde);
      avisSauvegarde = null;
    }
  });
}
