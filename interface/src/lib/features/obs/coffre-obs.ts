// The two secrets of the OBS features, kept in the encrypted vault "twitch.hold" beside the Twitch
// tokens (client "twitch_client"), as UTF-8 text: the OBS WebSocket password and the stream key. They
// never go to the settings file or to a console line.
import { CLIENT_COFFRE, obtenirClientCoffre } from '../../base/coffre';

export const ENREGISTREMENT_MDP_OBS = 'obs_mot_de_passe';
export const ENREGISTREMENT_CLE_STREAM = 'cle_stream';

// Where earlier builds of this program kept the OBS password: a vault client of its own.
export const ANCIEN_CLIENT_OBS = 'obs';
export const ANCIEN_ENREGISTREMENT_MDP = 'mot-de-passe';

/** The record's text, or null when the vault has no such record. */
export async function lireSecret(enregistrement: string): Promise<string | null> {
  const coffre = await obtenirClientCoffre();
  const octets = await coffre.lireEnregistrement(CLIENT_COFFRE, enregistrement);
  return octets === null ? null : new TextDecoder().decode(octets);
}

/** Writes the record and saves the vault; rejects when either fails. */
export async function ecrireSecret(enregistrement: string, valeur: string): Promise<void> {
  const coffre = await obtenirClientCoffre(true);
  await coffre.ecrireEnregistrement(CLIENT_COFFRE, enregistrement, new TextEncoder().encode(valeur));
  await coffre.enregistrer();
}

/** The OBS password of the vault, or null. A password that an earlier build kept under the client "obs"
 * is moved once into this record (both changes reach the file in one save). */
export async function lireMotDePasseObs(): Promise<string | null> {
  const actuel = await lireSecret(ENREGISTREMENT_MDP_OBS);
  if (actuel !== null) return actuel;
  const coffre = await obtenirClientCoffre();
  try {
    await coffre.chargerClient(ANCIEN_CLIENT_OBS);
  } catch {
    return null;
  }
  const ancien = await coffre.lireEnregistrement(ANCIEN_CLIENT_OBS, ANCIEN_ENREGISTREMENT_MDP);
  if (ancien === null) return null;
  await coffre.ecrireEnregistrement(CLIENT_COFFRE, ENREGISTREMENT_MDP_OBS, ancien);
  await coffre.supprimerEnregistrement(ANCIEN_CLIENT_OBS, ANCIEN_ENREGISTREMENT_MDP);
  try {
    await coffre.enregistrer();
    console.info('[connexion-utils] Mot de passe OBS déplacé dans le coffre (client twitch_client)');
  } catch (erreur) {
    // The file keeps the old record: the move is made again at the next start.
    console.warn('[connexion-utils] Déplacement du mot de passe OBS non enregistré :', erreur);
  }
  return new TextDecoder().decode(ancien);
}
