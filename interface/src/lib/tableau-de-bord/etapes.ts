// The dashboard's start-up steps and its stops, in their order. Steps of features whose stores are not
// part of the page yet take their place in this list when those stores arrive.
import { get } from 'svelte/store';
import { ecouterGlisserDeposer, invoke, listen, type EvenementGlisser } from '../hote';
import { chargerLangue, traduire } from '../i18n';
import { arreterCaptureInput, demarrerCaptureInput } from '../stores/capture-input';
import { desactiverDragDrop, dragDropActif } from '../stores/drag-drop';
import { chargerUrlMedias } from '../stores/medias';
import { chargerPreferencesMiniLecteur } from '../stores/mini-lecteur';
import { notifierErreur } from '../stores/notifications';
import { initialiserEcouteurEvenements } from '../stores/obs';
import { chargerOnboarding } from '../stores/onboarding';
import { changerPlage, declencherTouchePad, padNumeriqueStore } from '../stores/pad-numerique';
import { ouvrirParametres } from '../stores/parametres-ui';
import { chargerPreferencesUi } from '../stores/preferences-ui';
import { chargerEtAppliquerScenes, flushSauvegardeScenes } from '../stores/scenes';
import { chargerTheme } from '../stores/theme';
import { verifierConnexionTwitch } from '../stores/twitch';
import { Arrets, type Arret, type Etape } from './demarrage';
import { genreFichier, nomFichier, versCanvas, type DepotEnAttente } from './depot-fichier';
import { actionPave } from './pave-numerique';
import { surveillerVisibilite } from './visibilite';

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
    const url = await invoke<string>('importer_media', { cheminSource: chemin });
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
  return [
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
    { nom: '4 préférences', lancer: chargerPreferencesUi },
    { nom: '5 langue', lancer: chargerLangue },
    { nom: '6 thème', lancer: chargerTheme },
    { nom: '7 onboarding', lancer: chargerOnboarding },
    { nom: '8 mini-lecteur', lancer: chargerPreferencesMiniLecteur },
    { nom: '43 Twitch', lancer: verifierConnexionTwitch },
    {
      nom: '45 schéma, scènes, OBS',
      lancer: async () => {
        await poserVersionSchema();
        try {
          await chargerEtAppliquerScenes();
        } catch (erreur) {
          console.warn('[App] Chargement des scènes échoué :', erreur);
        }
        arrets.garder('obs', await initialiserEcouteurEvenements());
      },
    },
    {
      nom: '46 pavé numérique',
      lancer: () =>
        arrets.garder(
          'pave',
          listen<{ touche?: string; etat?: string }>('input-viewer:clavier', ({ payload }) => {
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
  ];
}

export function arretsDemontage(arrets: Arrets): Arret[] {
  return [
    { nom: 'scènes', arreter: flushSauvegardeScenes, attendre: true },
    arrets.arret('obs', true),
    arrets.arret('visibilite'),
    arrets.arret('glisser-deposer'),
    arrets.arret('pave'),
    arrets.arret('pad'),
    { nom: 'capture', arreter: arreterCaptureInput },
  ];
}
