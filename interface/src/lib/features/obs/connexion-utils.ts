// The OBS connection helpers: the saved connection settings (the address in the settings file, the
// password in the vault), OBS's own WebSocket settings found on this machine, and a connection error
// turned into a titled explanation for the cards.
import { invoke } from '../../base/hote';
import { notifierErreur } from '../../base/notifications';
import { ouvrirParametres } from '../../base/parametres-ui';
import { ENREGISTREMENT_MDP_OBS, ecrireSecret, lireMotDePasseObs } from './coffre-obs';
import { URL_OBS_DEFAUT } from './etat';

export interface ConfigObs {
  url: string;
  motDePasse: string;
}

export interface ConfigObsDetectee extends ConfigObs {
  source: string;
  authActive: boolean;
}

const CLE_URL = 'obs_url';
/** Where versions before the vault kept the password, in clear. */
export const CLE_MDP_ANCIEN = 'obs_password';

export async function chargerConfigObsSauvee(): Promise<ConfigObs> {
  try {
    const fichier = await ouvrirParametres();
    const url = await fichier.get(CLE_URL);
    let motDePasse = await lireMotDePasseObs();
    if (motDePasse === null) {
      const ancien = await fichier.get(CLE_MDP_ANCIEN);
      if (typeof ancien === 'string') {
        motDePasse = ancien;
        // The vault first: the clear copy leaves the file only once the vault holds the password.
        try {
          await ecrireSecret(ENREGISTREMENT_MDP_OBS, ancien);
          await fichier.delete(CLE_MDP_ANCIEN);
          await fichier.save();
        } catch (erreur) {
          console.warn('[connexion-utils] Mot de passe OBS non déplacé dans le coffre (gardé dans qiv-config.dat) :', erreur);
        }
      }
    }
    return { url: typeof url === 'string' && url !== '' ? url : URL_OBS_DEFAUT, motDePasse: motDePasse ?? '' };
  } catch (erreur) {
    console.warn('[connexion-utils] Chargement config OBS échoué:', erreur);
    return { url: URL_OBS_DEFAUT, motDePasse: '' };
  }
}

export async function sauvegarderConfigObs(url: string, motDePasse: string): Promise<void> {
  let coffreEcrit = false;
  try {
    await ecrireSecret(ENREGISTREMENT_MDP_OBS, motDePasse);
    coffreEcrit = true;
  } catch (erreur) {
    // Usually the credential store (no Secret Service, or a locked one): the user must know that the
    // password will not be there at the next start.
    console.warn('[connexion-utils] Sauvegarde config OBS échouée:', erreur);
    notifierErreur(String(erreur));
  }
  try {
    const fichier = await ouvrirParametres();
    await fichier.set(CLE_URL, url);
    // A clear copy of an earlier version goes once the vault holds the password.
    if (coffreEcrit && (await fichier.get(CLE_MDP_ANCIEN)) !== undefined) await fichier.delete(CLE_MDP_ANCIEN);
    await fichier.save();
  } catch (erreur) {
    console.warn('[connexion-utils] Sauvegarde config OBS échouée:', erreur);
  }
}

interface ReponseConfigWebsocket {
  source?: string;
  urlSuggeree?: string;
  serverSecret?: string | null;
  authActive?: boolean;
}

export async function recupererMdpOBSAuto(): Promise<ConfigObsDetectee | null> {
  try {
    const r = await invoke('obs_lire_config_websocket');
    if (!r || r.source === 'introuvable') return null;
    return {
      url: r.urlSuggeree ?? URL_OBS_DEFAUT,
      motDePasse: r.serverSecret ?? '',
      source: r.source ?? '',
      authActive: r.authActive === true,
    };
  } catch (erreur) {
    console.warn('[connexion-utils] Lecture config OBS auto échouée:', erreur);
    return null;
  }
}

// ---------------------------------------------------------------------------------------------------
// Error texts shown to the user: the first rule whose words appear in the core's text. They are fixed
// French texts, compared by nobody.

export interface MessageErreurObs {
  titre: string;
  detail: string;
  conseil: string;
}

const REGLES_ERREUR: readonly { mots: readonly string[]; message: MessageErreurObs }[] = [
  {
    mots: ['Version du protocole non prise en charge'],
    message: {
      titre: "Version d'OBS non prise en charge",
      detail:
        "Le serveur WebSocket d'OBS parle une autre version du protocole que l'application, qui parle obs-websocket 5 (protocole version 1).",
      conseil: "Mettez à jour OBS Studio (version 28 ou plus récente), ou l'application si OBS est plus récent qu'elle.",
    },
  },
  {
    mots: ['Connection refused', 'refus', 'ECONNREFUSED', 'Impossible de joindre OBS'],
    message: {
      titre: "OBS n'est pas lancé",
      detail:
        "Lancez OBS Studio avant de vous connecter. L'application a besoin qu'OBS soit ouvert pour communiquer avec lui.",
      conseil: 'Ouvrez OBS Studio, puis cliquez sur « Connecter ».',
    },
  },
  {
    mots: ['timeout', 'Timeout', 'timed out'],
    message: {
      titre: 'OBS ne répond pas',
      detail: "OBS est peut-être lancé mais le serveur WebSocket n'est pas activé, ou le port est incorrect.",
      conseil:
        'Vérifiez dans OBS : Outils → Paramètres du serveur WebSocket → « Activer le serveur WebSocket » doit être coché.',
    },
  },
  {
    mots: ['requiert un mot de passe', 'Mot de passe requis', 'password is required', 'Authentication required'],
    message: {
      titre: 'OBS requiert un mot de passe',
      detail: "OBS a activé l'authentification WebSocket, mais aucun Server Secret n'a été fourni à l'application.",
      conseil:
        "Dans OBS : Outils → Paramètres du serveur WebSocket → cochez « Activer l'authentification » pour voir le Server Secret, puis saisissez-le ici. Ou décochez-la pour désactiver l'auth.",
    },
  },
  {
    mots: ['auth', 'Auth', 'password', 'secret', '401', 'rejet', "Hello — l'identification a été rejetée"],
    message: {
      titre: 'Mot de passe incorrect',
      detail: 'Le « Server Secret » saisi ne correspond pas à celui configuré dans OBS.',
      conseil:
        "Trouvable dans OBS : Outils → Paramètres du serveur WebSocket → « Server Secret ». Vous pouvez aussi cliquer sur « Récupérer automatiquement » pour relire la config d'OBS.",
    },
  },
];

export function formaterErreurOBS(erreur: unknown, etat: string | null | undefined): MessageErreurObs | null {
  if (etat !== 'erreur' || erreur === null || erreur === undefined) return null;
  const texte = String(erreur);
  if (texte === '') return null;
  const regle = REGLES_ERREUR.find((r) => r.mots.some((mot) => texte.includes(mot)));
  return regle
    ? { ...regle.message }
    : { titre: 'Échec de connexion', detail: texte, conseil: "Vérifiez qu'OBS est lancé et que le serveur WebSocket est activé." };
}

/** The connection error to show in a form: while the core's supervisor retries ("en-cours" between two
 * failed attempts, with the last error kept) the explanation stays, so the form does not jump at each
 * attempt. A new attempt of the user's own clears the error first. */
export function erreurAffichee(erreur: string | null, etat: string): MessageErreurObs | null {
  return formaterErreurOBS(erreur, etat === 'en-cours' && erreur ? 'erreur' : etat);
}
