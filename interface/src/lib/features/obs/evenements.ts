// The core's OBS events applied to the store, and what follows every new connection: the scenes (OBS may
// still be loading them), the program's own scene when OBS has none or already has it, the program
// scene's sources, the thumbnails, the profiles, and a refresh of the broadcast.
import { get } from 'svelte/store';
import { invoke, listen, type Desabonnement, type EtatConnexionObs } from '../../base/hote';
import { notifierErreur, notifierInfo } from '../../base/notifications';
import { autoConnecter, estTentativeAutomatique, oublierTentativeAutomatique } from './connexion';
import {
  SCENE_PROGRAMME,
  erreurConnexion,
  etatConnexion,
  profilActif,
  recordActif,
  recordChemin,
  recordDuree,
  recordEtat,
  recordOctets,
  sceneActive,
  scenes,
  streamActif,
  streamDuree,
  streamEtat,
  streamOctets,
} from './etat';
import { rafraichirProfils } from './production';
import {
  autoConfigurerOBS,
  oublierAutoConfig,
  rafraichirMiniaturesScenes,
  rafraichirScenesAvecRetry,
  rafraichirScenesEtMiniatures,
  rafraichirSourcesScene,
} from './scenes';

export const DUREE_NOTIFICATION_ERREUR_MS = 8000;
export const DELAI_RAFRAICHISSEMENT_DIFFUSION_MS = 800;
export const NOTICE_SANS_AUTO_CONFIG =
  'OBS connecté. Pour activer la diffusion QIV, ouvrez la modale de bienvenue et cliquez « Recréer la source QIV ».';

export type { EtatConnexionObs as EvenementConnexion } from '../../base/hote';

let initEnCours = false;
let derniereErreurNotifiee: string | null = null;

async function apresConnexion(): Promise<void> {
  if (initEnCours) {
    console.log('[OBS] Événement connecte reçu mais init déjà en cours — ignoré');
    return;
  }
  initEnCours = true;
  oublierAutoConfig();
  try {
    await rafraichirScenesAvecRetry(4);
    const noms = get(scenes);
    if (noms.length === 0 || noms.includes(SCENE_PROGRAMME)) {
      await autoConfigurerOBS();
    } else {
      console.log(
        "[OBS] Auto-config ignorée : l'utilisateur a déjà des scènes OBS sans la scène QIV. L'auto-config peut être lancée manuellement depuis la modale de bienvenue (bouton « Recréer la source QIV »).",
      );
      notifierInfo(NOTICE_SANS_AUTO_CONFIG, 6000);
    }
    await rafraichirSourcesScene();
    await rafraichirMiniaturesScenes();
    await rafraichirProfils();
    setTimeout(() => {
      invoke('diffusion_rafraichir').then(
        () => console.log('[OBS] Browser source QIV rafraîchi automatiquement après connexion'),
        (erreur) => console.warn('[OBS] Refresh auto browser source échoué :', erreur),
      );
    }, DELAI_RAFRAICHISSEMENT_DIFFUSION_MS);
  } catch (erreur) {
    console.error('[OBS] Séquence après connexion interrompue :', erreur);
  } finally {
    initEnCours = false;
  }
}

function surConnexion({ etat, erreur }: EtatConnexionObs): void {
  etatConnexion.set(etat);
  const texte = typeof erreur === 'string' && erreur !== '' ? erreur : null;
  // A null error (the supervisor's "en-cours" before each new attempt) keeps the last one on view.
  if (texte !== null) erreurConnexion.set(texte);
  if (etat === 'erreur' && texte !== null && texte !== derniereErreurNotifiee) {
    derniereErreurNotifiee = texte;
    if (!estTentativeAutomatique()) notifierErreur(texte, DUREE_NOTIFICATION_ERREUR_MS);
  }
  if (etat === 'connecte') {
    derniereErreurNotifiee = null;
    oublierTentativeAutomatique();
    void apresConnexion();
  }
}

const nombre = (v: unknown): number => (typeof v === 'number' ? v : 0);
const texte = (v: unknown): string => (typeof v === 'string' ? v : '');

export async function initialiserEcouteurEvenements(): Promise<() => Promise<void>> {
  derniereErreurNotifiee = null;
  const arrets: Desabonnement[] = [
    listen('obs:connexion', ({ payload }) => surConnexion(payload)),
    listen('obs:scene-change', ({ payload }) => {
      console.log('[OBS] Événement scene-change reçu :', payload);
      sceneActive.set(payload.nomScene);
      void rafraichirSourcesScene();
    }),
    listen('obs:scenes-modifiees', () => {
      void rafraichirScenesEtMiniatures();
      void rafraichirSourcesScene();
    }),
    listen('obs:profil-change', ({ payload }) => profilActif.set(payload.nomProfil)),
    listen('obs:stream-change', ({ payload }) => {
      streamActif.set(payload.actif === true);
      streamEtat.set(texte(payload.etat));
      streamOctets.set(nombre(payload.octets));
      streamDuree.set(nombre(payload.duree));
    }),
    listen('obs:record-change', ({ payload }) => {
      recordActif.set(payload.actif === true);
      recordEtat.set(texte(payload.etat));
      recordChemin.set(texte(payload.chemin));
      recordOctets.set(nombre(payload.octets));
      recordDuree.set(nombre(payload.duree));
    }),
  ];
  void autoConnecter();
  return async () => {
    for (const arreter of arrets) {
      try {
        arreter();
      } catch (erreur) {
        console.warn("[OBS] Erreur lors du désabonnement d'un listener :", erreur);
      }
    }
  };
}
