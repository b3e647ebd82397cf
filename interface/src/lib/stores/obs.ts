// The OBS store of the page: the connection state that the core reports on "obs:connexion", OBS's
// scene list and program scene, the scene thumbnails, and the operations that connect, switch scenes
// and build the program's own OBS scene through the core's commands.
import { derived, get, writable } from 'svelte/store';
import { invoke, listen, type Desabonnement } from '../hote';
import { enregistrerParametre, ouvrirParametres } from './parametres-ui';
import { notifierErreur, notifierInfo } from './notifications';
import { ouvrirCoffre } from './twitch/coffre';

export type EtatConnexion = 'deconnecte' | 'en-cours' | 'connecte' | 'erreur';

export interface MiniatureScene {
  nom: string;
  miniature: string | null;
}

export interface ResultatAutoConfig {
  actions: string[];
  [champ: string]: unknown;
}

export interface ConfigObs {
  url: string;
  motDePasse: string;
}

export interface ConfigObsDetectee extends ConfigObs {
  source: string;
  authActive: boolean;
}

export const URL_OBS_DEFAUT = 'ws://127.0.0.1:4455';
export const SCENE_PROGRAMME = 'Tessaron';

export const etatConnexion = writable<EtatConnexion | (string & {})>('deconnecte');
export const erreurConnexion = writable<string | null>(null);
export const estConnecte = derived(etatConnexion, (etat) => etat === 'connecte');
export const scenes = writable<string[]>([]);
export const sceneActive = writable<string | null>(null);
export const miniaturesScenes = writable<MiniatureScene[]>([]);
export const chargementMiniaturesScenes = writable(false);
export const autoConfigResultat = writable<ResultatAutoConfig | null>(null);

// ---------------------------------------------------------------------------------------------------
// Error texts shown to the user: the first rule whose words appear in the core's text.

export interface MessageErreurObs {
  titre: string;
  detail: string;
  conseil: string;
}

const REGLES_ERREUR: readonly { mots: readonly string[]; message: (texte: string) => MessageErreurObs }[] = [
  {
    mots: ['Connection refused', 'refus', 'ECONNREFUSED', 'Impossible de joindre OBS'],
    message: () => ({
      titre: "OBS n'est pas lancé",
      detail:
        "Lancez OBS Studio avant de vous connecter. L'application a besoin qu'OBS soit ouvert pour communiquer avec lui.",
      conseil: 'Ouvrez OBS Studio, puis cliquez sur « Connecter ».',
    }),
  },
  {
    mots: ['timeout', 'Timeout', 'timed out'],
    message: () => ({
      titre: 'OBS ne répond pas',
      detail: "OBS est peut-être lancé mais le serveur WebSocket n'est pas activé, ou le port est incorrect.",
      conseil:
        'Vérifiez dans OBS : Outils → Paramètres du serveur WebSocket → « Activer le serveur WebSocket » doit être coché.',
    }),
  },
  {
    mots: ['requiert un mot de passe', 'Mot de passe requis', 'password is required', 'Authentication required'],
    message: () => ({
      titre: 'OBS requiert un mot de passe',
      detail: "OBS a activé l'authentification WebSocket, mais aucun Server Secret n'a été fourni à l'application.",
      conseil:
        "Dans OBS : Outils → Paramètres du serveur WebSocket → cochez « Activer l'authentification » pour voir le Server Secret, puis saisissez-le ici. Ou décochez-la pour désactiver l'auth.",
    }),
  },
  {
    mots: ['auth', 'Auth', 'password', 'secret', '401', 'rejet', "Hello — l'identification a été rejetée"],
    message: () => ({
      titre: 'Mot de passe incorrect',
      detail: 'Le « Server Secret » saisi ne correspond pas à celui configuré dans OBS.',
      conseil:
        'Trouvable dans OBS : Outils → Paramètres du serveur WebSocket → « Server Secret ». Vous pouvez aussi cliquer sur « Récupérer automatiquement » pour relire la config d\'OBS.',
    }),
  },
];

export function formaterErreurOBS(texte: string | null | undefined, etat: string): MessageErreurObs | null {
  if (etat !== 'erreur' || !texte) return null;
  const regle = REGLES_ERREUR.find((r) => r.mots.some((mot) => texte.includes(mot)));
  return (
    regle?.message(texte) ?? {
      titre: 'Échec de connexion',
      detail: texte,
      conseil: "Vérifiez qu'OBS est lancé et que le serveur WebSocket est activé.",
    }
  );
}

/** A thumbnail as an image address: the core answers bare base64 PNG or a data URL. */
export function adresseMiniature(miniature: string): string {
  return miniature.startsWith('data:') ? miniature : `data:image/png;base64,${miniature}`;
}

// ---------------------------------------------------------------------------------------------------
// Scenes and thumbnails.

export async function rafraichirScenes(): Promise<void> {
  try {
    const liste = await invoke<{ scenes: string[]; sceneActive: string | null }>('obs_lister_scenes');
    scenes.set(liste.scenes);
    sceneActive.set(liste.sceneActive);
  } catch (erreur) {
    console.warn('[OBS] Erreur liste scènes :', erreur);
  }
}

export async function rafraichirMiniaturesScenes(): Promise<void> {
  const noms = get(scenes);
  if (noms.length === 0) {
    miniaturesScenes.set([]);
    return;
  }
  chargementMiniaturesScenes.set(true);
  try {
    const liste = await Promise.all(
      noms.map(async (nom) => ({
        nom,
        miniature: await invoke<string>('obs_capturer_source', { nomSource: nom }).catch(() => null),
      })),
    );
    miniaturesScenes.set(liste);
  } catch (erreur) {
    console.error('[OBS] Erreur capture miniatures scènes :', erreur);
    miniaturesScenes.set([]);
  } finally {
    chargementMiniaturesScenes.set(false);
  }
}

export async function changerScene(nom: string): Promise<void> {
  try {
    await invoke('obs_changer_scene', { nomScene: nom });
    sceneActive.set(nom);
  } catch (erreur) {
    console.error('[OBS] Erreur changement scène:', erreur);
  }
}

export async function autoConfigurerOBS(): Promise<ResultatAutoConfig | null> {
  try {
    const resultat = await invoke<ResultatAutoConfig>('obs_auto_configurer');
    autoConfigResultat.set(resultat);
    await rafraichirScenes();
    return resultat;
  } catch (erreur) {
    console.error('Erreur auto-config OBS:', erreur);
    return null;
  }
}

// ---------------------------------------------------------------------------------------------------
// Saved and detected connection settings. The password never lands in the settings file: it is kept in
// the encrypted vault, under its own client, so that a full reset (which deletes the vault) removes it. The
// vault is opened once for the page, with the Twitch account's tokens: a second opening would replace
// the host's copy under a write of the other.

const CLE_URL = 'obs_url';
const CLE_MDP_ANCIEN = 'obs_password';
const CLIENT_COFFRE = 'obs';
const CLE_COFFRE_MDP = 'mot-de-passe';

async function lireMotDePasseCoffre(): Promise<string> {
  const coffre = await ouvrirCoffre();
  try {
    await coffre.chargerClient(CLIENT_COFFRE);
  } catch {
    return '';
  }
  const octets = await coffre.lireEnregistrement(CLIENT_COFFRE, CLE_COFFRE_MDP);
  return octets ? new TextDecoder().decode(octets) : '';
}

async function ecrireMotDePasseCoffre(motDePasse: string): Promise<void> {
  const coffre = await ouvrirCoffre();
  try {
    await coffre.chargerClient(CLIENT_COFFRE);
  } catch {
    await coffre.creerClient(CLIENT_COFFRE);
  }
  await coffre.ecrireEnregistrement(CLIENT_COFFRE, CLE_COFFRE_MDP, new TextEncoder().encode(motDePasse));
  await coffre.enregistrer();
}

export async function chargerConfigObsSauvee(): Promise<ConfigObs> {
  try {
    const fichier = await ouvrirParametres();
    const url = await fichier.get(CLE_URL);
    // A password saved in clear by an older version is moved into the vault and removed from the file.
    const ancien = await fichier.get(CLE_MDP_ANCIEN);
    let motDePasse = '';
    if (typeof ancien === 'string' && ancien !== '') {
      motDePasse = ancien;
      await ecrireMotDePasseCoffre(ancien);
      await fichier.delete(CLE_MDP_ANCIEN);
      await fichier.save();
    } else {
      motDePasse = await lireMotDePasseCoffre();
    }
    return { url: typeof url === 'string' && url !== '' ? url : URL_OBS_DEFAUT, motDePasse };
  } catch (erreur) {
    console.warn('[connexion-utils] Chargement config OBS échoué:', erreur);
    return { url: URL_OBS_DEFAUT, motDePasse: '' };
  }
}

export async function sauvegarderConfigObs(url: string, motDePasse: string): Promise<void> {
  try {
    await enregistrerParametre(CLE_URL, url);
    await ecrireMotDePasseCoffre(motDePasse);
  } catch (erreur) {
    // Usually the credential store (no Secret Service, or a locked one): the user must know that the
    // password will not be there at the next start.
    console.warn('[connexion-utils] Sauvegarde config OBS échouée:', erreur);
    notifierErreur(String(erreur));
  }
}

export async function recupererMdpOBSAuto(): Promise<ConfigObsDetectee | null> {
  try {
    const r = await invoke<{ source: string; urlSuggeree: string; serverSecret?: string | null; authActive: boolean }>(
      'obs_lire_config_websocket',
    );
    if (r.source === 'introuvable') return null;
    return { url: r.urlSuggeree, motDePasse: r.serverSecret ?? '', source: r.source, authActive: r.authActive };
  } catch (erreur) {
    console.warn('[connexion-utils] Lecture config OBS auto échouée:', erreur);
    return null;
  }
}

// ---------------------------------------------------------------------------------------------------
// Connection.

/** Delays of the automatic attempts after a failure: 2, 4, 8 s, then every 10 s. */
export function delaiReessai(echecs: number): number {
  return [2000, 4000, 8000][echecs - 1] ?? 10000;
}

let reessai: ReturnType<typeof setTimeout> | null = null;
let echecsAuto = 0;

function annulerReessai(): void {
  if (reessai !== null) clearTimeout(reessai);
  reessai = null;
}

export async function connecterOBS(url: string, motDePasse: string): Promise<void> {
  annulerReessai();
  etatConnexion.set('en-cours');
  erreurConnexion.set(null);
  try {
    await invoke('obs_connecter', { url, motDePasse });
  } catch (erreur) {
    etatConnexion.set('erreur');
    erreurConnexion.set(String(erreur));
  }
}

export async function autoConnecter(): Promise<void> {
  const etat = get(etatConnexion);
  if (etat === 'connecte' || etat === 'en-cours') return;
  annulerReessai();
  erreurConnexion.set(null);
  const config = (await recupererMdpOBSAuto()) ?? (await chargerConfigObsSauvee());
  try {
    await invoke('obs_connecter', { url: config.url, motDePasse: config.motDePasse });
    echecsAuto = 0;
  } catch {
    echecsAuto += 1;
    etatConnexion.set('deconnecte');
    erreurConnexion.set(null);
    reessai = setTimeout(() => {
      reessai = null;
      void autoConnecter();
    }, delaiReessai(echecsAuto));
  }
}

export async function deconnecterOBS(): Promise<void> {
  annulerReessai();
  try {
    await invoke('obs_deconnecter');
  } catch (erreur) {
    console.error('Erreur déconnexion OBS:', erreur);
  }
  etatConnexion.set('deconnecte');
  scenes.set([]);
  sceneActive.set(null);
  miniaturesScenes.set([]);
}

/** What follows a new connection: OBS's scenes, then the program's scene when OBS has none of its own. */
async function surConnexion(): Promise<void> {
  await rafraichirScenes();
  const noms = get(scenes);
  if (noms.length === 0 || noms.includes(SCENE_PROGRAMME)) {
    await autoConfigurerOBS();
  } else {
    notifierInfo(
      'OBS a déjà des scènes : utilisez « Recréer la scène + source QIV » dans la fenêtre de bienvenue pour ajouter la scène Tessaron.',
      6000,
    );
  }
  await rafraichirMiniaturesScenes();
  setTimeout(() => {
    invoke('diffusion_rafraichir').catch((e) => console.warn('[OBS] Rafraîchissement diffusion échoué :', e));
  }, 800);
}

export interface EvenementConnexion {
  etat: string;
  erreur?: string | null;
}

export function initialiserEcouteurEvenements(): Promise<Desabonnement> {
  const arrets = [
    listen<EvenementConnexion>('obs:connexion', ({ payload }) => {
      const precedente = get(erreurConnexion);
      etatConnexion.set(payload.etat);
      if (payload.erreur) {
        erreurConnexion.set(payload.erreur);
        if (payload.etat === 'erreur' && payload.erreur !== precedente) notifierErreur(payload.erreur, 8000);
      }
      if (payload.etat === 'connecte') {
        echecsAuto = 0;
        void surConnexion();
      } else if (payload.etat === 'deconnecte') {
        scenes.set([]);
        sceneActive.set(null);
      }
    }),
    listen<{ nomScene: string }>('obs:scene-change', ({ payload }) => sceneActive.set(payload.nomScene)),
    listen('obs:scenes-modifiees', () => void rafraichirScenes()),
  ];
  void autoConnecter();
  return Promise.resolve(() => {
    annulerReessai();
    for (const arreter of arrets) arreter();
  });
}
