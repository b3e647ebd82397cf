// The widget-creation card's sizes: presets with a fixed size, or the typed width and height kept on the
// canvas.
import { positionCentree, type Taille } from '../../features/scenes/store';

export type IdPreset = 'defaut' | '360p' | '480p' | '720p' | '1080p' | 'custom';

export const PRESETS_TAILLE: readonly { id: IdPreset; taille: { largeur: number; hauteur: number } | null }[] = [
  { id: 'defaut', taille: null },
  { id: '360p', taille: { largeur: 640, hauteur: 360 } },
  { id: '480p', taille: { largeur: 854, hauteur: 480 } },
  { id: '720p', taille: { largeur: 1280, hauteur: 720 } },
  { id: '1080p', taille: { largeur: 1920, hauteur: 1080 } },
  { id: 'custom', taille: null },
];

function champ(valeur: unknown, defaut: number, max: number): number {
  const n = Math.round(Number(valeur));
  if (!Number.isFinite(n) || n === 0) return defaut;
  return Math.min(max, Math.max(50, n));
}

export function tailleCreation(preset: IdPreset, largeur: unknown, hauteur: unknown): { largeur: number; hauteur: number } {
  const fixe = PRESETS_TAILLE.find((p) => p.id === preset)?.taille;
  if (fixe) return fixe;
  return { largeur: champ(largeur, 480, 1920), hauteur: champ(hauteur, 270, 1080) };
}

export function motType(type: string): string {
  return type === 'media' ? 'Média' : type === 'chat' ? 'Chat' : 'Widget';
}

/** Where the mascot delivers: the widget's top-left corner when centred on the canvas. */
export function pointLivraison(taille: Taille): { x: number; y: number } {
  return positionCentree(taille);
}
