// The Twitch account store, as far as the frame uses it: whether a session exists, the device-code
// sign-in under way (the code to type and where), and the last sign-in error.
import { writable } from 'svelte/store';
import { invoke } from '../hote';
import { notifierErreur, notifierInfo } from './notifications';

export const twitchConnecte = writable(false);
export const twitchConnexionEnCours = writable(false);
export const twitchUserCode = writable('');
export const twitchVerificationUri = writable('');
export const twitchErreurConnexion = writable('');

export interface ReponseDeviceCode {
  device_code: string;
  user_code: string;
  verification_uri: string;
  expires_in?: number;
  interval?: number;
}

export async function demarrerConnexionTwitch(): Promise<ReponseDeviceCode | null> {
  twitchConnexionEnCours.set(true);
  twitchErreurConnexion.set('');
  try {
    const reponse = await invoke<ReponseDeviceCode>('twitch_demarrer_device_flow');
    twitchUserCode.set(reponse.user_code);
    twitchVerificationUri.set(reponse.verification_uri);
    return reponse;
  } catch (erreur) {
    twitchErreurConnexion.set(String(erreur));
    notifierErreur(String(erreur));
    return null;
  } finally {
    twitchConnexionEnCours.set(false);
  }
}

export interface OptionsPolling {
  deviceCode: string;
  intervalMs?: number;
  /** Receives the tokens Twitch issued; keeping them is the account store's job. */
  onSucces?: (tokens: unknown) => void;
  onFin?: () => void;
}

/** Answers of the token poll that mean "ask again later". */
const EN_ATTENTE = new Set(['en_attente', 'ralentir']);

export function demarrerPollingTokenTwitch({ deviceCode, intervalMs = 3000, onSucces, onFin }: OptionsPolling): {
  arreter: () => void;
} {
  let actif = true;
  let minuterie: ReturnType<typeof setTimeout> | null = null;
  const finir = () => {
    if (!actif) return;
    actif = false;
    if (minuterie !== null) clearTimeout(minuterie);
    onFin?.();
  };
  const sonder = async () => {
    minuterie = null;
    try {
      const tokens = await invoke('twitch_poller_token', { deviceCode });
      if (!actif) return;
      twitchConnecte.set(true);
      twitchUserCode.set('');
      onSucces?.(tokens);
      finir();
    } catch (erreur) {
      if (!actif) return;
      if (EN_ATTENTE.has(String(erreur))) {
        minuterie = setTimeout(sonder, intervalMs);
        return;
      }
      twitchErreurConnexion.set(String(erreur));
      twitchUserCode.set('');
      finir();
    }
  };
  minuterie = setTimeout(sonder, intervalMs);
  return {
    arreter: () => {
      if (minuterie !== null) clearTimeout(minuterie);
      actif = false;
    },
  };
}

export async function deconnecterTwitch(): Promise<void> {
  twitchConnecte.set(false);
  twitchUserCode.set('');
  twitchVerificationUri.set('');
  notifierInfo('Twitch déconnecté');
}

/** Twitch's public device-activation page, shown when a code comes without its own address. */
export const PAGE_ACTIVATION_TWITCH = 'https://www.twitch.tv/activate';
