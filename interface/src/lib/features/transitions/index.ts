// Scene transitions, as the scenes store, the canvas, the card and the shortcuts reach them: the
// settings and their operations, the signal of the transition in progress, its CSS, and the overlay
// that draws it.
export { default as OverlayTransition } from './OverlayTransition.svelte';
export * from '../../modeles/transitions/catalogue';
export { classeTransition, genererCssTransition } from '../../modeles/transitions/css';
export {
  basculerTransitions,
  chargerConfigTransitions,
  declencherTransition,
  definirDureeCoupeVideo,
  definirEffet,
  definirPalette,
  definirScanlinesTransitions,
  definirVideoTransition,
  dureeCoupeVideo,
  effetActif,
  getTransitionEnCours,
  paletteActive,
  scanlinesTransitions,
  transitionEnCours,
  transitionsActivees,
  transitionsConfig,
  videoTransition,
} from './store';
