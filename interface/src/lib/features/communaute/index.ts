// The communaute feature as the features after it see it.
export { default as BoutonsPlateformes } from './BoutonsPlateformes.svelte';
export {
  attribuerClipsAutomatiques,
  clipConfig,
  clipsDeChaine,
  clipsViewers,
  configClip,
  type ConfigClipBienvenue,
  declencherClip,
  declencherClipPremierMessage,
  derniereRaisonRefus,
  mettreAJourConfigClip,
  mettreAJourConfigViewer,
  normaliserClipTwitch,
  skeletonVisible,
  supprimerConfigViewer,
  viewersPourAttribution,
} from './clips-bienvenue';
export {
  avatarsCommunaute,
  chargerStreamInfo,
  type Follower,
  followers,
  idsSubs,
  nombreViewers,
  subscriptions,
  tiersSubs,
  totalFollowers,
  totalSubscriptions,
} from './store';
