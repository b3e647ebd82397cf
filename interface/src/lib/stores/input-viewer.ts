// The input viewer's live state: keys held, mouse, gamepad, the keypad flash and whether the global
// capture runs. The input viewer feature fills it in the dashboard; the broadcast page receives it.
import { writable } from 'svelte/store';

export const touchesPressees = writable<unknown>([]);
export const etatSouris = writable<unknown>(null);
export const etatManette = writable<unknown>(null);
export const numpadFlash = writable<unknown>(null);
export const captureActive = writable<unknown>(false);
