// What a file dropped on the canvas becomes: its kind from the extension, the drop point in canvas
// pixels, and the media widget placed around that point.
import type { Widget } from './scenes/modele';

export type GenreMedia = 'image' | 'video';

const VIDEOS = new Set(['mp4', 'webm', 'm4v', 'mov', 'ogv']);
const IMAGES = new Set(['png', 'jpg', 'jpeg', 'gif', 'webp', 'svg', 'bmp']);

export function genreFichier(chemin: string): GenreMedia | null {
  const point = chemin.lastIndexOf('.');
  const extension = point < 0 ? '' : chemin.slice(point + 1).toLowerCase();
  if (VIDEOS.has(extension)) return 'video';
  if (IMAGES.has(extension)) return 'image';
  return null;
}

export function nomFichier(chemin: string): string {
  const nom = chemin.slice(Math.max(chemin.lastIndexOf('/'), chemin.lastIndexOf('\\')) + 1);
  return nom === '' ? 'média' : nom;
}

export interface Rectangle {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** A drop position (physical pixels of the view) in 1920x1080 canvas pixels; the centre without a canvas. */
export function versCanvas(position: { x: number; y: number }, ratio: number | undefined, canvas: Rectangle | null) {
  if (!canvas || canvas.width === 0 || canvas.height === 0) return { x: 960, y: 540 };
  const r = ratio && ratio > 0 ? ratio : 1;
  return {
    x: Math.round(((position.x / r - canvas.left) / canvas.width) * 1920),
    y: Math.round(((position.y / r - canvas.top) / canvas.height) * 1080),
  };
}

export interface DepotEnAttente {
  nomFichier: string;
  kind: GenreMedia;
  x: number;
  y: number;
  url: string;
}

const borner = (v: number, min: number, max: number) => Math.min(max, Math.max(min, v));

/** The 480x270 media widget centred on the drop point, kept on the canvas. */
export function widgetDepose(depot: DepotEnAttente, mode: 'normal' | 'flottant'): Partial<Widget> {
  return {
    titre: depot.nomFichier,
    largeur: 480,
    hauteur: 270,
    x: borner(depot.x - 240, 0, 1440),
    y: borner(depot.y - 135, 0, 810),
    modeFlottant: mode === 'flottant',
    contenu: {
      kind: depot.kind,
      cheminAbsolu: depot.url,
      nomFichier: depot.nomFichier,
      boucle: true,
      muet: true,
      volume: 1,
    },
  };
}
