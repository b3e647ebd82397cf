// The Just Chatting layout as pure functions of a scene: the camera and the chat at fixed places, every
// other widget hidden, the background zoomed in; the record of a scene's layout before, and its return.
import type { EtatScenes, Scene, Widget } from '../../modeles/scenes/modele';

export const DISPOSITION_CAMERA = { x: 180, y: 350, largeur: 640, hauteur: 360, zIndex: 100 } as const;
export const DISPOSITION_CHAT = { x: 1400, y: 40, largeur: 480, hauteur: 1000, zIndex: 101 } as const;
export const ECHELLE_FOND_PRESET = 1.15;

export interface DispositionWidget {
  x: number;
  y: number;
  largeur: number;
  hauteur: number;
  zIndex: number;
  visible: boolean;
  reduit: boolean;
}

export interface DispositionScene {
  widgets: ReadonlyMap<string, DispositionWidget>;
  echelleFond: number;
}

const echelleDe = (scene: Scene) => (typeof scene.transformationsFond?.scale === 'number' ? scene.transformationsFond.scale : 1);

/** Each widget's place, size, level, visibility and folding, and the background scale (1 when unset). */
export function dispositionDe(scene: Scene): DispositionScene {
  return {
    widgets: new Map(
      scene.widgets.map((w) => [w.id, { x: w.x, y: w.y, largeur: w.largeur, hauteur: w.hauteur, zIndex: w.zIndex, visible: w.visible, reduit: w.reduit }]),
    ),
    echelleFond: echelleDe(scene),
  };
}

function widgetPreset(w: Widget): Widget {
  if (w.type === 'camera') return { ...w, ...DISPOSITION_CAMERA, visible: true, reduit: false };
  if (w.type === 'chat') return { ...w, ...DISPOSITION_CHAT, visible: true, reduit: false };
  return w.visible === false ? w : { ...w, visible: false };
}

/** The scene in the preset's layout; frames, filters and every other setting stay as they are. */
export function scenePreset(scene: Scene): Scene {
  return {
    ...scene,
    transformationsFond: { ...scene.transformationsFond, scale: ECHELLE_FOND_PRESET },
    widgets: scene.widgets.map(widgetPreset),
  };
}

/** The scene with its recorded widgets and background scale put back; others untouched. */
export function sceneRestauree(scene: Scene, disposition: DispositionScene): Scene {
  return {
    ...scene,
    transformationsFond: { ...scene.transformationsFond, scale: disposition.echelleFond },
    widgets: scene.widgets.map((w) => {
      const avant = disposition.widgets.get(w.id);
      return avant ? { ...w, ...avant } : w;
    }),
  };
}

/** The scenes as they will be once the mode ends: what a save writes while it is on. */
export function etatAvecDispositions(etat: EtatScenes, dispositions: ReadonlyMap<string, DispositionScene>): EtatScenes {
  if (dispositions.size === 0) return etat;
  return {
    ...etat,
    scenes: etat.scenes.map((s) => {
      const disposition = dispositions.get(s.id);
      return disposition ? sceneRestauree(s, disposition) : s;
    }),
  };
}
