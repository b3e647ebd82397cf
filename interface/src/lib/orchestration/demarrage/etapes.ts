// The dashboard's start-up steps and its stops, in their order. Steps of features whose stores are not
// part of the page yet take their place in this list when those stores arrive.
import { get } from 'svelte/store';
import { arreterSyncCamerasObs, demarrerSyncCamerasObs } from '../../features/cameras/camera-obs';
import { ecouterGlisserDeposer, invoke, listen, type EvenementGlisser } from '../../base/hote';
import { chargerLangue, traduire } from '../../base/textes';
import { ecouterFermeture } from '../controles-app';
import { arreterCaptureInput, demarrerCaptureInput } from '../../features/input-viewer/store';
import { initChat } from '../../features/chat/store';
import { chargerEtatCommandes, enregistrerCommande } from '../../features/chat/registre-commandes';
import { enregistrerCommandesLecteurMusique } from '../../features/chat/commandes-lecteur';
import { lecteurCommandes } from '../../features/musique/lecteur-commandes';
import { enregistrerDemandeChanson } from '../../features/musique/demande-chanson';
import { arreterInteractionLive, chargerConfigBandeau, demarrerInteractionLive, masquerBandeau } from '../../features/interactions-viewer/bandeau';
import { arreterClip, chargerConfigClip } from '../../features/communaute/clips-bienvenue';
import {
  arreterBridgeCommandesViewer,
  chargerCommandesViewer,
  demarrerBridgeCommandesViewer,
  effacerCommandeEnCours,
} from '../../features/interactions-viewer/commandes-viewer';
import { desactiverDragDrop, dragDropActif } from '../../base/drag-drop';
import { chargerUrlMedias } from '../../features/medias/store';
import { chargerConfigLecteurMusique, flushSauvegardeLecteurMusique } from '../../features/musique/store';
import { chargerPreferencesMiniLecteur } from '../../features/medias/mini-lecteur';
import { signalerPistesIntrouvables, suivreRoutageObs } from '../../features/musique/carte';
import { arreterMoteurAudio, demarrerMoteurAudio } from '../../features/musique/moteur-audio';
import { notifierErreur } from '../../base/notifications';
import { initialiserEcouteurEvenements } from '../../features/obs';
import { chargerOnboarding } from '../../features/bienvenue/store';
import { chargerConfigEcranAttente } from '../../features/ecran-attente/store';
import { signalerVideoIntrouvable } from '../../features/ecran-attente/carte';
import { signalerMediasPadIntrouvables } from '../../features/pad-numerique/import';
import { changerPlage, chargerConfigPad, declencherTouchePad, padNumeriqueStore } from '../../features/pad-numerique/store';
import { ouvrirParametres } from '../../base/parametres-ui';
import { chargerPreferencesUi } from '../../features/preferences/store';
import { chargerConfigJustChatting, desactiverJustChatting } from '../../features/just-chatting/store';
import { arreterRaccourcis, chargerRaccourcis } from '../../features/raccourcis/store';
import { brancherRaccourcis } from '../raccourcis/actions';
import { arreterReseauSocial, initialiserReseauSocial } from '../../features/reseau-social/store';
import { chargerEtAppliquerScenes, flushSauvegardeScenes, sceneActive, sceneActiveId } from '../../features/scenes/store';
import { arreterEcouteSpeedrun, chargerPreferencesSpeedrun, ecouterSpeedrun } from '../../features/speedrun/store';
import { arreterPollingCommunaute, chargerConfigCommunaute } from '../../features/communaute/store';
import { arreterPollingBits, chargerObjectifsDepuisScene, flushSauvegardeObjectifs, demarrerPollingBits, migrerConfigGlobaleVersScenes } from '../../features/objectifs/store';
import { arreterHorlogePlanning, chargerConfigDiffusionPlanning, chargerPlanning, demarrerHorlogePlanning } from '../../features/planning/store';
import { arreterSuiviPresence, chargerConfigPresentation, chargerPresence, demarrerSuiviPresence } from '../../features/presentation/store';
import { chargerConfigTransitions } from '../../features/transitions/store';
import { chargerTheme } from '../../features/preferences/theme';
import { verifierConnexionTwitch } from '../../features/twitch';
import {
  syncBandeauPremierMessage,
  syncClipBienvenue,
  syncCommandeOverlay,
  syncEcranAttente,
  syncJustChatting,
  syncObjectifs,
  syncPadNumerique,
  syncPlanning,
  syncPresentation,
} from '../sync/canaux';
import { arreterSyncChat, demarrerSyncChat } from '../sync/chat';
import { arreterSyncInputViewer, demarrerSyncInputViewer } from '../sync/input-viewer';
import { arreterSyncOverlays, demarrerSyncOverlays } from '../sync/overlays';
import { arreterSyncDashboard, demarrerSyncDashboard } from '../sync/snapshot';
import { ecrireCeQuiAttend } from '../../base/utilitaires/sauvegardes-en-attente';
import { signalerEtatParametres } from './avis-parametres';
import { Arrets, type Arret, type Etape } from './demarrage';
import { genreFichier, nomFichier, versCanvas, type DepotEnAttente } from '../../modeles/depot-fichier';
import { actionPave } from '../../features/pad-numerique/pave-numerique';
import { surveillerVisibilite } from '../../base/visibilite';

/** Marks a settings file written before versions existed as version 1. */
export async function poserVersionSchema(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    if ((await fichier.get('schemaVersion')) !== undefined) return;
    await fichier.set('schemaVersion', 1);
    await fichier.save();
    console.log(`[Migrations] qiv-config.dat : schemaVersion=${1} posé (v0 → v1)`);
  } catch {
    // The marker is written again at the next start.
  }
}

/** A drop of files on the window, while drag-and-drop mode is on: import, then ask how to place it. */
export async function traiterDepot(
  evenement: EvenementGlisser,
  ouvrirChoix: (depot: DepotEnAttente) => void,
  canvas: () => Element | null = () => document.querySelector('.canvas-1920'),
): Promise<void> {
  // "over" arrives at every pointer move: only the events that change something are traced.
  if (evenement.type !== 'over') console.log(`[DragDrop] Événement ${evenement.type} :`, evenement);
  if (evenement.type !== 'drop' || !get(dragDropActif)) return;
  const chemin = evenement.paths[0];
  if (!chemin) return;
  const kind = genreFichier(chemin);
  if (!kind) {
    notifierErreur(traduire('notifications.formatNonSupporte'));
    desactiverDragDrop();
    return;
  }
  const rect = canvas()?.getBoundingClientRect() ?? null;
  const { x, y } = versCanvas(evenement.position ?? { x: 0, y: 0 }, globalThis.devicePixelRatio, rect);
  try {
    const url = await invoke('importer_media', { cheminSource: chemin });
    ouvrirChoix({ nomFichier: nomFichier(chemin), kind, x, y, url });
  } catch (erreur) {
    console.error('[DragDrop] Erreur import média :', erreur);
    notifierErreur(traduire('notifications.erreurImportMedia'));
  }
  desactiverDragDrop();
}

export interface Contexte {
  arrets: Arrets;
  ouvrirChoixDepot: (depot: DepotEnAttente) => void;
}

export function etapesDemarrage({ arrets, ouvrirChoixDepot }: Contexte): Etape[] {
  // The goals of the scenes wait for the saved scenes: moving old goals into scenes not loaded yet would
  // lose them when the loaded ones replace them.
  let scenesChargees: () => void = () => {};
  const scenesPretes = new Promise<void>((resolve) => (scenesChargees = resolve));
  return [
    // First: a settings file moved aside is found by the first store that opens it.
    { nom: '0 avis réglages', lancer: () => arrets.garder('avis réglages', signalerEtatParametres()) },
    {
      nom: '0 glisser-déposer',
      lancer: () => {
        try {
          arrets.garder('glisser-deposer', ecouterGlisserDeposer((e) => void traiterDepot(e, ouvrirChoixDepot)));
          console.log('[DragDrop] Écouteur onDragDropEvent enregistré ✓');
        } catch (erreur) {
          console.error('[DragDrop] Erreur enregistrement écouteur :', erreur);
        }
      },
    },
    { nom: '1 visibilité', lancer: () => arrets.garder('visibilite', surveillerVisibilite(document)) },
    { nom: '2 url médias', lancer: chargerUrlMedias },
    { nom: '3 transitions', lancer: chargerConfigTransitions },
    { nom: '4 préférences', lancer: chargerPreferencesUi },
    { nom: '5 langue', lancer: chargerLangue },
    { nom: '6 thème', lancer: chargerTheme },
    { nom: '7 onboarding', lancer: chargerOnboarding },
    { nom: '8 mini-lecteur', lancer: chargerPreferencesMiniLecteur },
    {
      nom: '9 écran d’attente',
      lancer: async () => {
        await chargerConfigEcranAttente();
        await signalerVideoIntrouvable();
      },
    },
    {
      nom: '10 lecteur musique',
      lancer: async () => {
        await chargerConfigLecteurMusique();
        arrets.garder('routage musique', suivreRoutageObs());
        await signalerPistesIntrouvables();
      },
    },
    { nom: '11 moteur audio', lancer: () => demarrerMoteurAudio() },
    { nom: '12 communauté', lancer: () => void chargerConfigCommunaute() },
    {
      nom: '12 commandes chat',
      lancer: () => {
        // The states are read at each dispatch: commands registered before the file is read still follow it.
        void chargerEtatCommandes();
        enregistrerCommandesLecteurMusique(lecteurCommandes);
        enregistrerDemandeChanson(enregistrerCommande);
        void chargerConfigClip();
        void chargerConfigBandeau();
        void chargerCommandesViewer().then(demarrerBridgeCommandesViewer);
      },
    },
    { nom: '19 sync écran d’attente', lancer: syncEcranAttente.demarrer },
    { nom: '20 sync clip de bienvenue', lancer: syncClipBienvenue.demarrer },
    { nom: '21 sync bandeau premier message', lancer: syncBandeauPremierMessage.demarrer },
    { nom: '22 sync commande viewer', lancer: syncCommandeOverlay.demarrer },
    { nom: '23 sync pad numérique', lancer: syncPadNumerique.demarrer },
    {
      nom: '24 pad numérique',
      lancer: async () => {
        await chargerConfigPad();
        await signalerMediasPadIntrouvables();
      },
    },
    { nom: '25 planning', lancer: chargerPlanning },
    { nom: '26 planning en diffusion', lancer: chargerConfigDiffusionPlanning },
    {
      nom: '27 sync planning',
      lancer: async () => {
        await syncPlanning.demarrer();
        demarrerHorlogePlanning();
      },
    },
    { nom: '28 présentation', lancer: chargerConfigPresentation },
    { nom: '29 sync présentation', lancer: syncPresentation.demarrer },
    { nom: '30 Just Chatting', lancer: chargerConfigJustChatting },
    { nom: '31 sync Just Chatting', lancer: syncJustChatting.demarrer },
    {
      nom: '32 objectifs des scènes',
      lancer: () =>
        void scenesPretes.then(async () => {
          await migrerConfigGlobaleVersScenes();
          chargerObjectifsDepuisScene(get(sceneActive));
        }),
    },
    {
      nom: '33 objectifs à chaque scène',
      lancer: () => {
        let vu = get(sceneActiveId);
        arrets.garder(
          'objectifs',
          sceneActiveId.subscribe((id) => {
            if (id === vu) return;
            vu = id;
            chargerObjectifsDepuisScene(get(sceneActive));
          }),
        );
      },
    },
    { nom: '34 sync objectifs', lancer: syncObjectifs.demarrer },
    { nom: '35 bits', lancer: demarrerPollingBits },
    { nom: '36 caméras OBS', lancer: () => void demarrerSyncCamerasObs() },
    {
      nom: '37 présence',
      lancer: async () => {
        await chargerPresence();
        await demarrerSuiviPresence();
      },
    },
    { nom: '39 sync overlays', lancer: demarrerSyncOverlays },
    {
      nom: '40 raccourcis',
      lancer: () => {
        brancherRaccourcis();
        return chargerRaccourcis();
      },
    },
    { nom: '41 écoute speedrun', lancer: ecouterSpeedrun },
    { nom: '42 préférences speedrun', lancer: chargerPreferencesSpeedrun },
    { nom: '43 Twitch', lancer: verifierConnexionTwitch },
    {
      nom: '44 chat, sync chat et input viewer',
      lancer: async () => {
        arrets.garder('chat', await initChat());
        demarrerSyncChat();
        demarrerSyncInputViewer();
        demarrerInteractionLive();
      },
    },
    {
      nom: '45 schéma, scènes, OBS',
      lancer: async () => {
        await poserVersionSchema();
        try {
          await chargerEtAppliquerScenes();
        } catch (erreur) {
          console.warn('[App] Chargement des scènes échoué :', erreur);
        }
        scenesChargees();
        const ecouteursObs = initialiserEcouteurEvenements();
        demarrerSyncDashboard();
        arrets.garder('obs', await ecouteursObs);
      },
    },
    {
      nom: '46 pavé numérique',
      lancer: () =>
        arrets.garder(
          'pave',
          listen('input-viewer:clavier', ({ payload }) => {
            const action = actionPave(get(padNumeriqueStore), payload);
            if (action?.type === 'plage') changerPlage(action.plage);
            else if (action?.type === 'touche') declencherTouchePad(action.touche, action.plage);
          }),
        ),
    },
    {
      nom: '47 capture du pad',
      lancer: () => {
        // The capture is counted per user: only a change of the pad's on/off state starts or releases it.
        let actif: boolean | null = null;
        arrets.garder(
          'pad',
          padNumeriqueStore.subscribe((pad) => {
            if (pad.actif === actif) return;
            actif = pad.actif;
            void (actif ? demarrerCaptureInput() : arreterCaptureInput());
          }),
        );
      },
    },
    // Not waited for: the token check may wait on the service.
    { nom: '48 réseau social', lancer: () => void initialiserReseauSocial() },
    // The window's close button waits for this page to write what waits to be saved.
    { nom: '49 fermeture', lancer: () => arrets.garder('fermeture', ecouterFermeture()) },
  ];
}

export function arretsDemontage(arrets: Arrets): Arret[] {
  return [
    { nom: 'sync dashboard', arreter: arreterSyncDashboard },
    { nom: 'communauté', arreter: arreterPollingCommunaute },
    { nom: 'clip de bienvenue', arreter: arreterClip },
    { nom: 'bandeau premier message', arreter: masquerBandeau },
    { nom: 'commande viewer', arreter: effacerCommandeEnCours },
    { nom: 'bridge commandes viewer', arreter: arreterBridgeCommandesViewer },
    { nom: 'interaction live', arreter: arreterInteractionLive },
    { nom: 'sync clip de bienvenue', arreter: syncClipBienvenue.arreter },
    { nom: 'sync bandeau premier message', arreter: syncBandeauPremierMessage.arreter },
    { nom: 'sync commande viewer', arreter: syncCommandeOverlay.arreter },
    { nom: 'sync overlays', arreter: arreterSyncOverlays },
    { nom: 'raccourcis', arreter: arreterRaccourcis, attendre: true },
    { nom: 'écoute speedrun', arreter: arreterEcouteSpeedrun },
    { nom: 'réseau social', arreter: arreterReseauSocial },
    // The scenes are saved as they are once the temporary layout is gone.
    { nom: 'Just Chatting', arreter: desactiverJustChatting },
    { nom: 'sync Just Chatting', arreter: syncJustChatting.arreter },
    { nom: 'objectifs en attente', arreter: flushSauvegardeObjectifs },
    { nom: 'sauvegardes en attente', arreter: ecrireCeQuiAttend, attendre: true },
    { nom: 'scènes', arreter: flushSauvegardeScenes, attendre: true },
    arrets.arret('obs', true),
    arrets.arret('visibilite'),
    arrets.arret('fermeture'),
    arrets.arret('chat'),
    { nom: 'sync chat', arreter: arreterSyncChat },
    { nom: 'sync input viewer', arreter: arreterSyncInputViewer },
    arrets.arret('glisser-deposer'),
    { nom: 'sync écran d’attente', arreter: syncEcranAttente.arreter },
    { nom: 'moteur audio', arreter: arreterMoteurAudio },
    { nom: 'lecteur musique', arreter: flushSauvegardeLecteurMusique, attendre: true },
    arrets.arret('routage musique'),
    { nom: 'sync pad numérique', arreter: syncPadNumerique.arreter },
    { nom: 'sync planning', arreter: syncPlanning.arreter },
    { nom: 'sync présentation', arreter: syncPresentation.arreter },
    { nom: 'sync objectifs', arreter: syncObjectifs.arreter },
    { nom: 'horloge planning', arreter: arreterHorlogePlanning },
    { nom: 'bits', arreter: arreterPollingBits },
    arrets.arret('objectifs'),
    { nom: 'caméras OBS', arreter: arreterSyncCamerasObs },
    { nom: 'présence', arreter: arreterSuiviPresence, attendre: true },
    arrets.arret('pave'),
    arrets.arret('pad'),
    { nom: 'capture', arreter: arreterCaptureInput },
    arrets.arret('avis réglages'),
  ];
}
