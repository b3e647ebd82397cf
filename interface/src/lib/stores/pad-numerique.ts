// The numeric-keypad soundboard's state as the dashboard's key handler reads it: on or off, the range
// of assignments in use (0..2) and the assignments per "<key>_<range>".
import { get, writable } from 'svelte/store';
import type { MediaPad } from './overlays-diffusion';

export interface EtatPadNumerique {
  actif: boolean;
  plageActuelle: number;
  touches: Record<string, unknown>;
}

export const padNumeriqueStore = writable<EtatPadNumerique>({ actif: false, plageActuelle: 0, touches: {} });

/** The picture or video of the key pressed last, while it shows on stream. */
export const mediaEnLecturePad = writable<MediaPad | null>(null);

export function activerPad(actif: boolean): void {
  padNumeriqueStore.update((etat) => ({ ...etat, actif }));
}

export function changerPlage(plage: number): void {
  if (!Number.isInteger(plage) || plage < 0 || plage > 2) return;
  padNumeriqueStore.update((etat) => ({ ...etat, plageActuelle: plage }));
}

export function declencherTouchePad(touche: string, plage: number): void {
  const assignation = get(padNumeriqueStore).touches[`${touche}_${plage}`];
  if (!assignation) console.log('[PadNumérique] Touche non assignée:', touche, plage);
}
