// Scene transitions, as the scenes store and the canvas reach them: starting one when the active scene
// changes, the signal of the one in progress, and the overlay that draws it. The transitions feature
// fills these in; until then no transition runs and the overlay draws nothing.
import { writable } from 'svelte/store';
import type { SignalTransition } from '../scenes/diffusion';

export { default as OverlayTransition } from './OverlayTransition.svelte';

/** The transition in progress in the dashboard (sent with the snapshot), or null. */
export const transitionEnCours = writable<SignalTransition | null>(null);

/** Starts a transition with the current settings. */
export function declencherTransition(): void {}
