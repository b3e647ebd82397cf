// The OBS store of the page: everything the page knows of OBS and the operations that change it through
// the core's commands. Cards read its values and call its operations; nothing else writes them.
export * from './etat';
export {
  CLE_MDP_ANCIEN,
  chargerConfigObsSauvee,
  erreurAffichee,
  formaterErreurOBS,
  recupererMdpOBSAuto,
  sauvegarderConfigObs,
  type ConfigObs,
  type ConfigObsDetectee,
  type MessageErreurObs,
} from './connexion-utils';
export {
  arreterRetryAuto,
  autoConnecter,
  connecterOBS,
  connecterOBSAvecConfig,
  deconnecterOBS,
  delaiRetryAuto,
} from './connexion';
export { etatOverlay, etatOverlayObs, type EtatOverlay } from './overlay';
export {
  autoConfigurerOBS,
  changerScene,
  delaiEssaiScenes,
  oublierAutoConfig,
  rafraichirMiniaturesScenes,
  rafraichirScenes,
  rafraichirScenesAvecRetry,
  rafraichirSourcesScene,
} from './scenes';
export { initialiserEcouteurEvenements, type EvenementConnexion } from './evenements';
export * from './production';
export { annoncer } from './annonce';
export { chargerCompteStreaming, sauvegarderCompteStreaming } from './compte-streaming';
export { default as BlocEtatOverlay } from './EtatOverlay.svelte';
export {
  ajouterTag,
  congestionArrondie,
  congestionDetaillee,
  courbeDebit,
  dureeCourte,
  dureeHMS,
  ETATS_STREAM,
  libelleEtat,
  MAX_LONGUEUR_TITRE,
  MAX_TAGS,
  niveau,
  SEUILS,
  taille,
} from './format';
export { FormulaireObs, cleModeObs, detecterEtAnnoncer, rafraichirObsEtDiffusion } from './formulaire-obs.svelte';
export {
  debitKbps,
  demarrerPollingStats,
  historiqueStats,
  pctFramesRenduGlobal,
  pctFramesSortieGlobal,
  statsActuelles,
} from './stats';
