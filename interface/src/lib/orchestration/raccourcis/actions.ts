// What the shortcut actions of the features do: each reaches its feature's store. Handed to the shortcut
// table (features/raccourcis) at start-up, which imports none of the features it drives.
import { get } from 'svelte/store';
import { fermerToutesCartes } from '../../base/registre-cartes';
import { arreterClip } from '../../features/communaute/clips-bienvenue';
import { traduire } from '../../base/textes';
import {
  arreterRecord,
  arreterStream,
  autoConfigurerOBS,
  changerScene,
  demarrerRecord,
  demarrerStream,
  estConnecte,
  pauseRecord,
  rafraichirScenes,
  recordActif,
  recordPause,
  reprendreRecord,
  sceneActive as sceneObsActive,
  scenes as scenesObs,
  streamActif,
} from '../../features/obs';
import { arreterCaptureInput, captureInputActive, demarrerCaptureInput } from '../../features/input-viewer/store';
import { arreterEcranAttente, ecranAttenteStore, lancerEcranAttente, togglePauseEcranAttente } from '../../features/ecran-attente/store';
import * as M from '../../features/musique/store';
import { notifier } from '../../base/notifications';
import { activerPad, changerPlage, padNumeriqueStore } from '../../features/pad-numerique/store';
import { sceneActiveId, scenes as scenesProgramme, selectionnerScene } from '../../features/scenes/store';
import { fenetreDiffusionOuverte, fermerFenetreDiffusion, ouvrirFenetreDiffusion } from '../sync/snapshot';
import { basculerTransitions, declencherTransition, transitionsActivees } from '../../features/transitions';
import { toggleJustChatting } from '../../features/just-chatting/store';
import { activerTousObjectifs, basculerEncartViewers, desactiverTousObjectifs } from '../../features/objectifs/store';
import { basculerPartageDiffusion } from '../../features/planning/store';
import { arreterPresentation, streamerPrecedent, streamerSuivant } from '../../features/presentation/store';
import { indiceCirculaire } from '../../modeles/raccourcis';
import { brancherEffetsRaccourcis, type EffetsRaccourcis } from '../../features/raccourcis/actions';

/** False, after telling the user, when OBS is not connected. */
function exigerObsConnecte(): boolean {
  if (get(estConnecte)) return true;
  notifier(traduire('raccourcis.obsNonConnecte'), 'attention');
  return false;
}

/** An OBS scene list item's name: the item itself, or its `nom`, `sceneName` or `name`. */
export function nomSceneObs(item: unknown): string | null {
  if (typeof item === 'string') return item;
  if (typeof item !== 'object' || item === null) return null;
  const o = item as Record<string, unknown>;
  for (const cle of ['nom', 'sceneName', 'name']) if (typeof o[cle] === 'string' && o[cle]) return o[cle] as string;
  return null;
}

async function sceneObsVoisine(pas: number): Promise<void> {
  if (!exigerObsConnecte()) return;
  const liste: unknown[] = get(scenesObs);
  if (liste.length === 0) return;
  const active = get(sceneObsActive);
  const nom = nomSceneObs(liste[indiceCirculaire(liste.findIndex((s) => nomSceneObs(s) === active), pas, liste.length)]);
  if (nom) await changerScene(nom);
}

function sceneProgrammeVoisine(pas: number): void {
  const liste = get(scenesProgramme);
  if (liste.length === 0) return;
  const active = get(sceneActiveId);
  selectionnerScene(liste[indiceCirculaire(liste.findIndex((s) => s.id === active), pas, liste.length)].id);
}

/** The music volume one step up or down, kept within 0 and 1. */
export function volumeApres(volume: number, pas: number): number {
  return Math.min(1, Math.max(0, volume + pas));
}

function lectureOuPause(): void {
  const etat = get(M.lecteurMusique);
  if (etat.playlist.length === 0) {
    notifier(traduire('raccourcis.playlistVide'), 'attention');
    return;
  }
  if (etat.enLecture && !etat.enPause) M.pause();
  else if (etat.enLecture && etat.enPause) M.reprendre();
  else M.lecture(etat.indexCourant >= 0 ? etat.indexCourant : 0);
}

export const EFFETS_RACCOURCIS: EffetsRaccourcis = {
  'stream:toggle': () => exigerObsConnecte() && (get(streamActif) ? arreterStream() : demarrerStream()),
  'record:toggle': () => exigerObsConnecte() && (get(recordActif) ? arreterRecord() : demarrerRecord()),
  'record:pause-toggle': () => {
    if (!exigerObsConnecte()) return;
    if (!get(recordActif)) return void notifier(traduire('raccourcis.aucunEnregistrement'), 'attention');
    return get(recordPause) ? reprendreRecord() : pauseRecord();
  },
  'obs:scene-suivante': () => sceneObsVoisine(1),
  'obs:scene-precedente': () => sceneObsVoisine(-1),
  'obs:rafraichir-scenes': () => exigerObsConnecte() && rafraichirScenes(),
  'obs:auto-config': () => exigerObsConnecte() && autoConfigurerOBS(),
  'scenes:suivante': () => sceneProgrammeVoisine(1),
  'scenes:precedente': () => sceneProgrammeVoisine(-1),
  'ecran-attente:toggle': () => (get(ecranAttenteStore).actif ? arreterEcranAttente() : lancerEcranAttente()),
  'ecran-attente:pause-toggle': () => togglePauseEcranAttente(),
  'just-chatting:toggle': () => toggleJustChatting(),
  'planning:toggle-diffusion': () => basculerPartageDiffusion(),
  'objectifs:toggle-encart-viewers': () => basculerEncartViewers(),
  'objectifs:activer-tous': () => activerTousObjectifs(),
  'objectifs:desactiver-tous': () => desactiverTousObjectifs(),
  'presentation:streamer-suivant': () => streamerSuivant(),
  'presentation:streamer-precedent': () => streamerPrecedent(),
  'presentation:arreter': () => arreterPresentation(),
  'transitions:declencher': () => declencherTransition(),
  'transitions:toggle': () => basculerTransitions(!get(transitionsActivees)),
  'clip:arreter': () => arreterClip(),
  'musique:play-pause': lectureOuPause,
  'musique:stop': () => M.arreter(),
  'musique:suivant': () => M.pisteSuivante(),
  'musique:precedent': () => M.pistePrecedente(),
  'musique:volume-plus': () => M.definirVolume(volumeApres(get(M.volumeMusique), 0.05)),
  'musique:volume-moins': () => M.definirVolume(volumeApres(get(M.volumeMusique), -0.05)),
  'musique:aleatoire-toggle': () => M.basculerModeAleatoire(),
  'musique:repetition-toggle': () => M.basculerModeRepetition(),
  'pad:toggle': () => activerPad(!get(padNumeriqueStore).actif),
  'pad:plage-suivante': () => changerPlage(indiceCirculaire(get(padNumeriqueStore).plageActuelle, 1, 3)),
  'pad:plage-precedente': () => changerPlage(indiceCirculaire(get(padNumeriqueStore).plageActuelle, -1, 3)),
  'input-viewer:toggle-capture': () => (get(captureInputActive) ? arreterCaptureInput() : demarrerCaptureInput()),
  'interface:fermer-toutes-cartes': () => fermerToutesCartes(),
  'diffusion:toggle-fenetre': async () => ((await fenetreDiffusionOuverte()) ? fermerFenetreDiffusion() : ouvrirFenetreDiffusion()),
};

/** Wires the shortcut table to the features' stores. */
export function brancherRaccourcis(): void {
  brancherEffetsRaccourcis(EFFETS_RACCOURCIS);
}
