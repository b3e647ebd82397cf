// Every dashboard action a global shortcut can run: 36 actions of the features, then one per floating
// card that opens or closes it. An action's label is the text of its key in the interface language.
import { get } from 'svelte/store';
import { basculerCarte, fermerToutesCartes } from '../../base/registre-cartes';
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

export interface CategorieRaccourci {
  id: string;
  cleLibelle: string;
  couleur: string;
}

export interface ActionRaccourci {
  id: string;
  cleLibelle: string;
  categorie: string;
  executer: () => Promise<unknown>;
}

const categorie = (id: string, couleur: string): CategorieRaccourci => ({ id, cleLibelle: `raccourcis.categories.${id}`, couleur });

export const CATEGORIES_RACCOURCIS: readonly CategorieRaccourci[] = [
  categorie('stream', 'var(--section-streaming)'),
  categorie('obs', 'var(--section-obs)'),
  categorie('scenes', 'var(--section-widgets)'),
  categorie('overlays', 'var(--section-attente)'),
  categorie('musique', 'var(--section-musique)'),
  categorie('widgets', 'var(--section-pad)'),
  categorie('interface', 'var(--section-transitions)'),
];

/** "record:pause-toggle" → "raccourcis.actions.record_pause_toggle". */
export const cleLibelleAction = (id: string): string => `raccourcis.actions.${id.replace(/[:-]/gu, '_')}`;

// ---------------------------------------------------------------------------------------------------
// What the actions do.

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

type Effet = () => unknown;

const EFFETS: readonly [string, string, Effet][] = [
  ['stream:toggle', 'stream', () => exigerObsConnecte() && (get(streamActif) ? arreterStream() : demarrerStream())],
  ['record:toggle', 'stream', () => exigerObsConnecte() && (get(recordActif) ? arreterRecord() : demarrerRecord())],
  [
    'record:pause-toggle',
    'stream',
    () => {
      if (!exigerObsConnecte()) return;
      if (!get(recordActif)) return void notifier(traduire('raccourcis.aucunEnregistrement'), 'attention');
      return get(recordPause) ? reprendreRecord() : pauseRecord();
    },
  ],
  ['obs:scene-suivante', 'obs', () => sceneObsVoisine(1)],
  ['obs:scene-precedente', 'obs', () => sceneObsVoisine(-1)],
  ['obs:rafraichir-scenes', 'obs', () => exigerObsConnecte() && rafraichirScenes()],
  ['obs:auto-config', 'obs', () => exigerObsConnecte() && autoConfigurerOBS()],
  ['scenes:suivante', 'scenes', () => sceneProgrammeVoisine(1)],
  ['scenes:precedente', 'scenes', () => sceneProgrammeVoisine(-1)],
  ['ecran-attente:toggle', 'overlays', () => (get(ecranAttenteStore).actif ? arreterEcranAttente() : lancerEcranAttente())],
  ['ecran-attente:pause-toggle', 'overlays', () => togglePauseEcranAttente()],
  ['just-chatting:toggle', 'overlays', () => toggleJustChatting()],
  ['planning:toggle-diffusion', 'overlays', () => basculerPartageDiffusion()],
  ['objectifs:toggle-encart-viewers', 'overlays', () => basculerEncartViewers()],
  ['objectifs:activer-tous', 'overlays', () => activerTousObjectifs()],
  ['objectifs:desactiver-tous', 'overlays', () => desactiverTousObjectifs()],
  ['presentation:streamer-suivant', 'overlays', () => streamerSuivant()],
  ['presentation:streamer-precedent', 'overlays', () => streamerPrecedent()],
  ['presentation:arreter', 'overlays', () => arreterPresentation()],
  ['transitions:declencher', 'overlays', () => declencherTransition()],
  ['transitions:toggle', 'overlays', () => basculerTransitions(!get(transitionsActivees))],
  ['clip:arreter', 'overlays', () => arreterClip()],
  ['musique:play-pause', 'musique', lectureOuPause],
  ['musique:stop', 'musique', () => M.arreter()],
  ['musique:suivant', 'musique', () => M.pisteSuivante()],
  ['musique:precedent', 'musique', () => M.pistePrecedente()],
  ['musique:volume-plus', 'musique', () => M.definirVolume(volumeApres(get(M.volumeMusique), 0.05))],
  ['musique:volume-moins', 'musique', () => M.definirVolume(volumeApres(get(M.volumeMusique), -0.05))],
  ['musique:aleatoire-toggle', 'musique', () => M.basculerModeAleatoire()],
  ['musique:repetition-toggle', 'musique', () => M.basculerModeRepetition()],
  ['pad:toggle', 'widgets', () => activerPad(!get(padNumeriqueStore).actif)],
  ['pad:plage-suivante', 'widgets', () => changerPlage(indiceCirculaire(get(padNumeriqueStore).plageActuelle, 1, 3))],
  ['pad:plage-precedente', 'widgets', () => changerPlage(indiceCirculaire(get(padNumeriqueStore).plageActuelle, -1, 3))],
  ['input-viewer:toggle-capture', 'widgets', () => (get(captureInputActive) ? arreterCaptureInput() : demarrerCaptureInput())],
  ['interface:fermer-toutes-cartes', 'interface', () => fermerToutesCartes()],
  [
    'diffusion:toggle-fenetre',
    'interface',
    async () => ((await fenetreDiffusionOuverte()) ? fermerFenetreDiffusion() : ouvrirFenetreDiffusion()),
  ],
];

/** Card id and label key of each card a shortcut opens or closes, in table order. */
export const CARTES_RACCOURCIS: readonly [string, string][] = [
  ['connexions', 'connexions'],
  ['scenes-obs', 'scenesObs'],
  ['sources-obs', 'sourcesObs'],
  ['streaming', 'streaming'],
  ['enregistrement', 'enregistrement'],
  ['profils', 'profils'],
  ['creation-widget', 'creationWidget'],
  ['gestion-widgets', 'gestionWidgets'],
  ['galerie-cadres', 'galerieCadres'],
  ['wallpaper', 'wallpaper'],
  ['transitions', 'transitions'],
  ['ecran-attente', 'ecranAttente'],
  ['lecteur-musique', 'lecteurMusique'],
  ['communaute', 'communaute'],
  ['interactions-viewer', 'interactionsViewer'],
  ['pad-numerique', 'padNumerique'],
  ['planning', 'planning'],
  ['presentation', 'presentation'],
  ['just-chatting', 'justChatting'],
  ['objectifs', 'objectifs'],
  ['chat-style', 'chatStyle'],
  ['raccourcis-clavier', 'raccourcisClavier'],
  ['stats-stream', 'statsStream'],
].map(([id, cle]) => [id, `raccourcis.cartes.${cle}`] as [string, string]);

export const ACTIONS_RACCOURCIS: readonly ActionRaccourci[] = [
  ...EFFETS.map(([id, cat, effet]) => ({ id, cleLibelle: cleLibelleAction(id), categorie: cat, executer: async () => effet() })),
  ...CARTES_RACCOURCIS.map(([carte, cleLibelle]) => ({
    id: `carte:${carte}`,
    cleLibelle,
    categorie: 'interface',
    executer: async () => basculerCarte(carte),
  })),
];

const PAR_ID = new Map(ACTIONS_RACCOURCIS.map((a) => [a.id, a]));

export function trouverAction(id: string): ActionRaccourci | undefined {
  return PAR_ID.get(id);
}

export function listeActionsRaccourcis(): readonly ActionRaccourci[] {
  return ACTIONS_RACCOURCIS;
}

/** The action's label in the interface language. */
export function libelleAction(action: ActionRaccourci): string {
  return traduire(action.cleLibelle);
}

/** The 11 default bindings; none uses the Super key. */
export const RACCOURCIS_DEFAUT: Readonly<Record<string, { code: string; ctrl: boolean; shift: boolean; alt: boolean; meta: boolean }>> = {
  'stream:toggle': { code: 'KeyS', ctrl: true, shift: true, alt: false, meta: false },
  'record:toggle': { code: 'KeyR', ctrl: true, shift: true, alt: false, meta: false },
  'record:pause-toggle': { code: 'KeyP', ctrl: true, shift: true, alt: false, meta: false },
  'ecran-attente:toggle': { code: 'KeyB', ctrl: true, shift: true, alt: false, meta: false },
  'just-chatting:toggle': { code: 'KeyJ', ctrl: true, shift: true, alt: false, meta: false },
  'musique:play-pause': { code: 'Space', ctrl: true, shift: true, alt: false, meta: false },
  'musique:suivant': { code: 'ArrowRight', ctrl: true, shift: true, alt: false, meta: false },
  'musique:precedent': { code: 'ArrowLeft', ctrl: true, shift: true, alt: false, meta: false },
  'obs:scene-suivante': { code: 'ArrowRight', ctrl: true, shift: false, alt: true, meta: false },
  'obs:scene-precedente': { code: 'ArrowLeft', ctrl: true, shift: false, alt: true, meta: false },
  'interface:fermer-toutes-cartes': { code: 'KeyW', ctrl: true, shift: true, alt: false, meta: false },
};
