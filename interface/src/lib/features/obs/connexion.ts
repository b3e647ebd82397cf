// Opening and closing the OBS connection: the automatic attempt of start-up (detected settings, else the
// saved ones, retried while the command itself fails), the user's own connection, and the disconnection.
// Failures after the command has answered are the core supervisor's: they arrive as "obs:connexion".
import { get } from 'svelte/store';
import { invoke } from '../../base/hote';
import { chargerConfigObsSauvee, recupererMdpOBSAuto, sauvegarderConfigObs } from './connexion-utils';
import {
  URL_OBS_DEFAUT,
  erreurConnexion,
  etatConnexion,
  miniaturesScenes,
  profilActif,
  profils,
  sceneActive,
  scenes,
  sourcesScene,
} from './etat';

/** Delay before the next automatic attempt after `echecs` failed commands: 2, 4, 8 s, then every 10 s. */
export function delaiRetryAuto(echecs: number): number {
  return [2000, 4000, 8000][echecs - 1] ?? 10000;
}

// True while the current attempt was started by `autoConnecter`: its errors are not notified.
let tentativeAuto = false;
let timerRetry: ReturnType<typeof setTimeout> | null = null;
let compteurRetry = 0;
// Moves on at every manual connection, disconnection or stop of the retries, so that an automatic attempt
// still reading the settings does not connect over the user's choice.
let generation = 0;

export function estTentativeAutomatique(): boolean {
  return tentativeAuto;
}

export function oublierTentativeAutomatique(): void {
  tentativeAuto = false;
}

function annulerTimerRetry(): void {
  if (timerRetry !== null) clearTimeout(timerRetry);
  timerRetry = null;
}

export async function arreterRetryAuto(): Promise<void> {
  annulerTimerRetry();
  compteurRetry = 0;
  generation += 1;
}

/** The settings of an automatic attempt: OBS's own first; the saved password only when OBS's is empty,
 * with the saved address when the address is still the default one. With nothing detected, the saved
 * address is used even without a password (an OBS without authentication on another port). */
async function configAutomatique(): Promise<{ url: string; motDePasse: string }> {
  let url = URL_OBS_DEFAUT;
  let motDePasse = '';
  try {
    const detectee = await recupererMdpOBSAuto();
    if (detectee) {
      url = detectee.url;
      motDePasse = detectee.motDePasse;
    }
    if (motDePasse === '') {
      const sauvee = await chargerConfigObsSauvee();
      if (sauvee.motDePasse !== '') {
        motDePasse = sauvee.motDePasse;
        if (url === URL_OBS_DEFAUT) url = sauvee.url;
        console.log('[OBS] Mot de passe chargé depuis qiv-config.dat (fallback)');
      } else if (!detectee) {
        url = sauvee.url;
      }
    }
  } catch (erreur) {
    console.warn('[OBS] Auto-détection config échouée, fallback sans mot de passe:', erreur);
  }
  return { url, motDePasse };
}

export async function autoConnecter(): Promise<void> {
  annulerTimerRetry();
  const etat = get(etatConnexion);
  if (etat === 'connecte' || etat === 'en-cours') return;
  etatConnexion.set('en-cours');
  erreurConnexion.set(null);
  tentativeAuto = true;
  const tour = generation;
  const { url, motDePasse } = await configAutomatique();
  if (tour !== generation) return;
  try {
    await invoke('obs_connecter', { url, motDePasse });
    compteurRetry = 0;
  } catch (erreur) {
    if (tour !== generation) return;
    compteurRetry += 1;
    const delai = delaiRetryAuto(compteurRetry);
    console.warn(`[OBS] Connexion automatique refusée, nouvel essai dans ${delai}ms :`, erreur);
    etatConnexion.set('deconnecte');
    erreurConnexion.set(null);
    timerRetry = setTimeout(() => {
      timerRetry = null;
      void autoConnecter();
    }, delai);
  }
}

export async function connecterOBS(url: string, motDePasse: string): Promise<void> {
  void arreterRetryAuto();
  tentativeAuto = false;
  etatConnexion.set('en-cours');
  erreurConnexion.set(null);
  try {
    await invoke('obs_connecter', { url, motDePasse });
  } catch (erreur) {
    etatConnexion.set('erreur');
    erreurConnexion.set(String(erreur));
  }
}

export async function connecterOBSAvecConfig(url: string, motDePasse: string): Promise<void> {
  await sauvegarderConfigObs(url, motDePasse);
  await connecterOBS(url, motDePasse);
}

export async function deconnecterOBS(): Promise<void> {
  void arreterRetryAuto();
  try {
    await invoke('obs_deconnecter');
  } catch (erreur) {
    console.error('Erreur déconnexion OBS:', erreur);
  }
  etatConnexion.set('deconnecte');
  scenes.set([]);
  sceneActive.set(null);
  sourcesScene.set([]);
  miniaturesScenes.set([]);
  profils.set([]);
  profilActif.set(null);
}
