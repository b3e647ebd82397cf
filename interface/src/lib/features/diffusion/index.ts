// The diffusion feature as the features after it see it.
export { clipConfig, commandeAffichee, evenementCourant } from './interactions';
export {
  bandeauPremierDiffusionStore,
  type MediaPad,
  planningDiffusionStore,
  presentationDiffusionStore,
} from './stores';
