// The records of the program's scenes: a background and widgets on the 1920x1080 canvas, with every
// field's default, the identifiers, and the creation of scenes and widgets. The same shapes live in
// memory, in the settings file and in the snapshots sent to the broadcast page.
import { configObjectifsParDefaut, type Objectif, type Objectifs, type PositionPourcent } from '../objectifs/modele';

export type { Objectif, Objectifs, PositionPourcent };

export const LARGEUR_CANVAS = 1920;
export const HAUTEUR_CANVAS = 1080;

export type TypeWidget = 'vide' | 'media' | 'chat' | 'input_viewer' | 'camera' | 'speedrun';

export interface ReferenceMedia {
  kind: 'image' | 'video' | (string & {});
  cheminAbsolu: string | null;
  nomFichier: string | null;
  boucle?: boolean;
  muet?: boolean;
  volume?: number;
  [champ: string]: unknown;
}

export interface Transformations {
  rotation: number;
  flipH: boolean;
  flipV: boolean;
  scale: number;
  zoom: number;
  tiltX: number;
  tiltY: number;
  tiltZ: number;
  offsetX: number;
  offsetY: number;
  alignement: string;
  perspective: number;
}

export interface Filtres {
  brightness: number;
  contrast: number;
  saturation: number;
  hue: number;
  sepia: number;
  grayscale: number;
  invert: number;
  blur: number;
  exposure: number;
  temperature: number;
  tint: number;
  vibrance: number;
  sharpness: number;
  preset: string;
}

export interface Bordure {
  active: boolean;
  epaisseur: number;
  couleur: string;
  radius: number;
  style: string;
}

export interface Ombre {
  active: boolean;
  offsetX: number;
  offsetY: number;
  blur: number;
  spread: number;
  couleur: string;
}

export interface ReglagesCadre {
  style: string;
  variante: string | null;
  couleur: string;
  couleurFin: string;
  strokeWidth: number;
  degrade: boolean;
  actif: boolean;
  animationBordure: boolean;
}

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
  scanlines?: boolean;
  contenu: Record<string, unknown> | null;
  transformations?: Partial<Transformations>;
  filtres?: Partial<Filtres>;
  bordure?: Partial<Bordure>;
  ombre?: Partial<Ombre>;
  modeFusion?: string;
  [champ: string]: unknown;
}

export interface Scene {
  id: string;
  nom: string;
  fond: ReferenceMedia | null;
  widgets: Widget[];
  cadreWidget?: ReglagesCadre;
  cadreApp?: ReglagesCadre;
  transformationsFond?: Partial<Transformations>;
  filtresFond?: Partial<Filtres>;
  scanlinesFond?: boolean;
  objectifs?: Objectifs;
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

export function estTypeWidget(type: unknown): type is TypeWidget {
  return typeof type === 'string' && TYPES_WIDGETS.some((t) => t.id === type);
}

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
  return { x: Math.round((LARGEUR_CANVAS - taille.largeur) / 2), y: Math.round((HAUTEUR_CANVAS - taille.hauteur) / 2) };
}

const TITRES_PAR_TYPE: Readonly<Record<string, string>> = {
  media: 'Média',
  chat: 'Chat Twitch',
  input_viewer: 'Input Viewer',
  camera: 'Caméra',
  speedrun: 'Splitter',
};

export function contenuParDefaut(type: string): Record<string, unknown> | null {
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

function base36Aleatoire(longueur: number): string {
  return Math.floor(Math.random() * 36 ** longueur)
    .toString(36)
    .padStart(longueur, '0');
}

function idAleatoire(prefixe: string): string {
  return `${prefixe}_${Date.now().toString(36)}_${base36Aleatoire(6)}`;
}

export const genererIdScene = () => idAleatoire('s');
export const genererIdWidget = () => idAleatoire('w');

export const cadreParDefaut = (): ReglagesCadre => ({
  style: 'carre',
  variante: null,
  couleur: '#ffffff',
  couleurFin: '#000000',
  strokeWidth: 4,
  degrade: false,
  actif: false,
  animationBordure: false,
});

export const transformationsParDefaut = (): Transformations => ({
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

export const filtresParDefaut = (): Filtres => ({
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

export const bordureParDefaut = (): Bordure => ({ active: false, epaisseur: 1, couleur: '#67e8f9', radius: 0, style: 'solid' });
export const ombreParDefaut = (): Ombre => ({ active: false, offsetX: 0, offsetY: 4, blur: 10, spread: 0, couleur: '#000000' });

// ---------------------------------------------------------------------------------------------------
// Goals: the records are the goals model's; a new scene starts with its default.

/** What a new scene starts with: one goal of each type that can be created, and the viewer box. */
export const objectifsParDefaut = (): Objectifs => configObjectifsParDefaut();

// ---------------------------------------------------------------------------------------------------
// Creation.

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
    objectifs: objectifsParDefaut(),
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
    bordure: bordureParDefaut(),
    ombre: ombreParDefaut(),
    modeFusion: 'normal',
  };
  // Every given field wins, except a size of 0 or a blank title, which keep the type's defaults.
  return Object.assign(widget, options, { largeur, hauteur, titre });
}

/** Stacking values 1..n in the order of the current values (ties in list order); the list order stays,
 * and a widget whose value does not change stays the same object. */
export function renumeroter(widgets: readonly Widget[]): Widget[] {
  const ordre = widgets.map((w, i) => ({ w, i })).sort((a, b) => (a.w.zIndex ?? 0) - (b.w.zIndex ?? 0) || a.i - b.i);
  const rang = new Map(ordre.map(({ w }, n) => [w, n + 1]));
  return widgets.map((w) => (w.zIndex === rang.get(w) ? w : { ...w, zIndex: rang.get(w)! }));
}

export function nombreWidgets(scenes: readonly { widgets?: unknown }[]): number {
  return scenes.reduce((n, s) => n + (Array.isArray(s?.widgets) ? s.widgets.length : 0), 0);
}
