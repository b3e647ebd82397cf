// The Twitch application's Client-Id, without which no sign-in can start: where the core finds it (the
// environment wins over the settings file, which the Twitch cards write), and its saving.
import { writable } from 'svelte/store';
import { invoke, type OrigineClientId } from '../../base/hote';
import { enregistrerParametre, lireParametre } from '../../base/parametres-ui';

export const CLE_CLIENT_ID = 'twitch-client-id';

export type { OrigineClientId };

/** Where the core takes the Client-Id from; null until asked. */
export const origineClientIdTwitch = writable<OrigineClientId | null>(null);
/** The Client-Id the settings file holds (empty when none). */
export const clientIdReglages = writable('');

/** A Client-Id as Twitch gives it: letters and digits only. */
export function clientIdValide(valeur: string): boolean {
  return /^[A-Za-z0-9]{1,64}$/.test(valeur);
}

export async function chargerOrigineClientId(): Promise<OrigineClientId | null> {
  try {
    const { source } = await invoke('twitch_origine_client_id');
    origineClientIdTwitch.set(source);
    const valeur = await lireParametre(CLE_CLIENT_ID);
    clientIdReglages.set(typeof valeur === 'string' ? valeur : '');
    return source;
  } catch (erreur) {
    console.warn('[Twitch] Origine du Client-Id illisible :', erreur);
    return null;
  }
}

/** Saves a Client-Id typed by the streamer (blanks around it dropped). Answers null, or "invalide", or the
 * failure of the save. */
export async function enregistrerClientId(saisie: string): Promise<string | null> {
  const valeur = saisie.trim();
  if (!clientIdValide(valeur)) return 'invalide';
  try {
    await enregistrerParametre(CLE_CLIENT_ID, valeur);
  } catch (erreur) {
    console.warn('[Twitch] Sauvegarde du Client-Id échouée :', erreur);
    return typeof erreur === 'string' ? erreur : String(erreur);
  }
  await chargerOrigineClientId();
  return null;
}
