// The program's own scenes: each a background and widgets on the 1920x1080 canvas. The frame reads the
// list, the active scene and its widgets, and calls the scene and widget operations below; every
// operation is a pure function of the state, applied to the one store.
import { derived, get, writable } from 'svelte/store';

export type TypeWidget = 'vide' | 'media' | 'chat' | 'input_viewer' | 'camera' | 'speedrun';

export interface Widget {
  id: string;
  type: TypeWidget | (string & {});
  titre: string;
  x: number;
  y: number;
  largeur: number;
  hauteur: number;
  zIndex: number;
  verrouille: boolean;
  reduit: boolean;
  visible: boolean;
  trouObs: boolean;
  modeFlottant: boolean;
  contenu: Record<string, unknown> | null;
  [champ: string]: unknown;
}

export interface Scene {
  id: string;
  nom: string;
  fond: Record<string, unknown> | null;
  widgets: Widget[];
  privee: boolean;
  miseEnAvant: boolean;
  [champ: string]: unknown;
}

export interface EtatScenes {
  scenes: Scene[];
  sceneActiveId: string;
  widgetSelectionneId: string | null;
  version: number;
}

export const TYPES_WIDGETS: readonly { id: TypeWidget; label: string; icone: string; info: string }[] = [
  { id: 'vide', label: 'Widget vide', icone: '⬜', info: 'Widget vide repositionnable — point de départ pour tout type de contenu' },
  { id: 'media', label: 'Widget Média', icone: '🖼️', info: 'Image ou vidéo affichée dans un conteneur repositionnable' },
  { id: 'chat', label: 'Widget Chat', icone: '💬', info: 'Chat Twitch en direct — messages, pseudos, avatars, badges' },
  {
    id: 'input_viewer',
    label: 'Input Viewer',
    icone: '🎮',
    info: "Visualiseur d'entrées en temps réel — manette, clavier, souris, pavé numérique",
  },
  {
    id: 'camera',
    label: 'Widget Caméra',
    icone: '📷',
    info: 'Caméra USB (webcam) — preview dashboard + source native OBS (video_capture_device). Drag/resize/cadres SVG comme tout widget',
  },
  {
    id: 'speedrun',
    label: 'Widget Splitter',
    icone: '⏱️',
    info: "Splitter de speedrun avec auto-splitter intégré : charge un script ASL, lit la mémoire du jeu et découpe le chrono tout seul, l'équivalent intégré de LiveSplit",
  },
];

export const WIDGET_DIMENSIONS_PAR_TYPE: Readonly<Record<TypeWidget, { largeur: number; hauteur: number }>> = {
  vide: { largeur: 480, hauteur: 270 },
  media: { largeur: 480, hauteur: 270 },
  chat: { largeur: 480, hauteur: 540 },
  input_viewer: { largeur: 640, hauteur: 360 },
  camera: { largeur: 480, hauteur: 270 },
  speedrun: { largeur: 320, hauteur: 540 },
};

export type Taille = { largeur: number; hauteur: number };

/** The type's default size; an unknown type takes the empty widget's. */
export function tailleParDefaut(type: string): Taille {
  return Object.hasOwn(WIDGET_DIMENSIONS_PAR_TYPE, type)
    ? WIDGET_DIMENSIONS_PAR_TYPE[type as TypeWidget]
    : WIDGET_DIMENSIONS_PAR_TYPE.vide;
}

/** The top-left corner that centres a widget of this size on the 1920x1080 canvas. */
export function positionCentree(taille: Taille): { x: number; y: number } {
  return { x: Math.round((1920 - taille.largeur) / 2), y: Math.round((1080 - taille.hauteur) / 2) };
}

const TITRES_PAR_TYPE: Readonly<Record<string, string>> = {
  media: 'Média',
  chat: 'Chat Twitch',
  input_viewer: 'Input Viewer',
  camera: 'Caméra',
  speedrun: 'Splitter',
};

function contenuParDefaut(type: string): Record<string, unknown> | null {
  switch (type) {
    case 'media':
      return { kind: 'image', cheminAbsolu: null, nomFichier: null, boucle: true, muet: true, volume: 1 };
    case 'chat':
      return { mediaArrierePlan: null };
    case 'input_viewer':
      return {
        modeAffichage: 'manette',
        layoutClavier: 'azerty',
        couleurPresse: '#8b5cf6',
        couleurFond: 'transparent',
        transparent: false,
        obsMode: false,
        modeleManette: 'auto',
        mediaArrierePlan: null,
      };
    case 'camera':
      return { deviceId: null, deviceLabel: null, resolution: { width: 1280, height: 720 }, miroir: true, flash: false, nomSourceObs: null };
    case 'speedrun':
      return {
        cheminAsl: null,
        nomScript: null,
        cheminLss: null,
        settings: { start: true, split: true, reset: true },
        totalSplits: 0,
        actif: false,
        mediaArrierePlan: null,
      };
    default:
      return null;
  }
}

function idAleatoire(prefixe: string): string {
  const hasard = Math.floor(Math.random() * 36 ** 6)
    .toString(36)
    .padStart(6, '0');
  return `${prefixe}_${Date.now().toString(36)}_${hasard}`;
}

export const genererIdScene = () => idAleatoire('s');
export const genererIdWidget = () => idAleatoire('w');

const cadreParDefaut = () => ({
  style: 'carre',
  variante: null,
  couleur: '#ffffff',
  couleurFin: '#000000',
  strokeWidth: 4,
  degrade: false,
  actif: false,
  animationBordure: false,
});
const transformationsParDefaut = () => ({
  rotation: 0,
  flipH: false,
  flipV: false,
  scale: 1,
  zoom: 1,
  tiltX: 0,
  tiltY: 0,
  tiltZ: 0,
  offsetX: 0,
  offsetY: 0,
  alignement: 'none',
  perspective: 600,
});
const filtresParDefaut = () => ({
  brightness: 100,
  contrast: 100,
  saturation: 100,
  hue: 0,
  sepia: 0,
  grayscale: 0,
  invert: 0,
  blur: 0,
  exposure: 0,
  temperature: 0,
  tint: 0,
  vibrance: 0,
  sharpness: 0,
  preset: 'normal',
});

export function creerScene(nom = 'Scène'): Scene {
  return {
    id: genererIdScene(),
    nom,
    fond: null,
    widgets: [],
    cadreWidget: cadreParDefaut(),
    cadreApp: cadreParDefaut(),
    transformationsFond: transformationsParDefaut(),
    filtresFond: filtresParDefaut(),
    scanlinesFond: false,
    privee: false,
    miseEnAvant: false,
  };
}

export function creerWidget(type: string = 'vide', options: Partial<Widget> = {}): Widget {
  const taille = tailleParDefaut(type);
  const largeur = options.largeur ? options.largeur : taille.largeur;
  const hauteur = options.hauteur ? options.hauteur : taille.hauteur;
  const titreType = Object.hasOwn(TITRES_PAR_TYPE, type) ? TITRES_PAR_TYPE[type] : 'Widget';
  const titre = typeof options.titre === 'string' && options.titre !== '' ? options.titre : titreType;
  const widget: Widget = {
    id: genererIdWidget(),
    type,
    titre,
    ...positionCentree({ largeur, hauteur }),
    largeur,
    hauteur,
    zIndex: 1,
    verrouille: false,
    reduit: false,
    visible: true,
    trouObs: type === 'camera',
    modeFlottant: false,
    contenu: contenuParDefaut(type),
    transformations: transformationsParDefaut(),
    filtres: filtresParDefaut(),
    bordure: { active: false, epaisseur: 1, couleur: '#67e8f9', radius: 0, style: 'solid' },
    ombre: { active: false, offsetX: 0, offsetY: 4, blur: 10, spread: 0, couleur: '#000000' },
    modeFusion: 'normal',
  };
  // Every given field wins, except a size of 0 or a blank title, which keep the type's defaults.
  return Object.assign(widget, options, { largeur, hauteur, titre });
}

/** Stacking values 1..n in the order of the current values (ties in list order); the list order stays. */
export function renumeroter(widgets: readonly Widget[]): Widget[] {
  const ordre = widgets.map((w, i) => ({ w, i })).sort((a, b) => (a.w.zIndex ?? 0) - (b.w.zIndex ?? 0) || a.i - b.i);
  const rang = new Map(ordre.map(({ w }, n) => [w, n + 1]));
  return widgets.map((w) => (w.zIndex === rang.get(w) ? w : { ...w, zIndex: rang.get(w)! }));
}

// ---------------------------------------------------------------------------------------------------
// Pure operations on the state. Each bumps the version, as the broadcast page compares it.

const suivant = (etat: EtatScenes, champs: Partial<EtatScenes>): EtatScenes => ({
  ...etat,
  ...champs,
  version: etat.version + 1,
});

export function etatInitial(): EtatScenes {
  const scene = creerScene('Scène 1');
  return { scenes: [scene], sceneActiveId: scene.id, widgetSelectionneId: null, version: 0 };
}

export function apresCreation(etat: EtatScenes, nom?: string): EtatScenes {
  const scene = creerScene(nom ?? `Scène ${etat.scenes.length + 1}`);
  return suivant(etat, { scenes: [...etat.scenes, scene], sceneActiveId: scene.id, widgetSelectionneId: null });
}

export function apresSuppression(etat: EtatScenes, id: string): EtatScenes {
  const scenes = etat.scenes.filter((s) => s.id !== id);
  if (scenes.length === 0) {
    const seule = creerScene('Scène 1');
    return suivant(etat, { scenes: [seule], sceneActiveId: seule.id, widgetSelectionneId: null });
  }
  const active = scenes.some((s) => s.id === etat.sceneActiveId) ? etat.sceneActiveId : scenes[0].id;
  return suivant(etat, { scenes, sceneActiveId: active, widgetSelectionneId: null });
}

function avecScene(etat: EtatScenes, id: string, changer: (s: Scene) => Scene): EtatScenes {
  return suivant(etat, { scenes: etat.scenes.map((s) => (s.id === id ? changer(s) : s)) });
}

export const apresRenommage = (etat: EtatScenes, id: string, nom: string) => avecScene(etat, id, (s) => ({ ...s, nom }));
export const apresBasculePrivee = (etat: EtatScenes, id: string) => avecScene(etat, id, (s) => ({ ...s, privee: !s.privee }));
export const apresBasculeMiseEnAvant = (etat: EtatScenes, id: string) =>
  avecScene(etat, id, (s) => ({ ...s, miseEnAvant: !s.miseEnAvant }));

export function apresSelection(etat: EtatScenes, id: string): EtatScenes {
  if (!etat.scenes.some((s) => s.id === id)) return etat;
  return suivant(etat, { sceneActiveId: id, widgetSelectionneId: null });
}

export function apresDuplication(etat: EtatScenes, id: string): EtatScenes {
  const index = etat.scenes.findIndex((s) => s.id === id);
  if (index < 0) return etat;
  const source = etat.scenes[index];
  const copie: Scene = {
    ...structuredClone(source),
    id: genererIdScene(),
    nom: `${source.nom} (copie)`,
    widgets: source.widgets.map((w) => ({ ...structuredClone(w), id: genererIdWidget() })),
  };
  const scenes = [...etat.scenes.slice(0, index + 1), copie, ...etat.scenes.slice(index + 1)];
  return suivant(etat, { scenes, sceneActiveId: copie.id, widgetSelectionneId: null });
}

export function apresAjoutWidget(etat: EtatScenes, type: string, options: Partial<Widget> = {}): EtatScenes {
  return avecScene(etat, etat.sceneActiveId, (s) => {
    const max = s.widgets.reduce((m, w) => Math.max(m, w.zIndex ?? 0), 0);
    return { ...s, widgets: renumeroter([...s.widgets, creerWidget(type, { zIndex: max + 1, ...options })]) };
  });
}

// ---------------------------------------------------------------------------------------------------
// The store.

export const scenesStore = writable<EtatScenes>(etatInitial());
export const scenes = derived(scenesStore, (e) => e.scenes);
export const sceneActiveId = derived(scenesStore, (e) => e.sceneActiveId);
export const sceneActive = derived(scenesStore, (e) => e.scenes.find((s) => s.id === e.sceneActiveId) ?? null);
export const widgetsActifs = derived(sceneActive, (s): Widget[] => s?.widgets ?? []);

export const creerNouvelleScene = (nom?: string) => scenesStore.update((e) => apresCreation(e, nom));
export const supprimerScene = (id: string) => scenesStore.update((e) => apresSuppression(e, id));
export const renommerScene = (id: string, nom: string) => scenesStore.update((e) => apresRenommage(e, id, nom));
export const selectionnerScene = (id: string) => scenesStore.update((e) => apresSelection(e, id));
export const dupliquerScene = (id: string) => scenesStore.update((e) => apresDuplication(e, id));
export const basculerPriveeScene = (id: string) => scenesStore.update((e) => apresBasculePrivee(e, id));
export const basculerMiseEnAvantScene = (id: string) => scenesStore.update((e) => apresBasculeMiseEnAvant(e, id));
export const ajouterWidget = (type: string = 'vide', options: Partial<Widget> = {}) =>
  scenesStore.update((e) => apresAjoutWidget(e, type, options));

// While suspended (a full reset deleting the settings file), changes schedule no save.
let sauvegardeSuspendue = false;
export function setAutoSaveSuspendu(suspendu: boolean): void {
  sauvegardeSuspendue = suspendu;
}
export function autoSaveSuspendu(): boolean {
  return sauvegardeSuspendue;
}

export function etatScenes(): EtatScenes {
  return get(scenesStore);
}
