// The page's one "/etat" link, wired to the page's stores.
import { emit, listen } from '../../base/hote';
import { appliquerAnimationVellimo, arreterEcouteVellimo, demarrerEcouteVellimo } from '../../features/mascotte/store';
import { hydrerScenesPourDiffusion } from '../../features/scenes/store';
import { hydrerChatDiffusion, hydrerInputViewerDiffusion, hydrerOverlaysDiffusion } from './hydratation';
import { adresseEtat, creerLienEtat } from './lien-etat';
import { distribuerMessage } from './messages';
import { estDiffusion } from '../../base/role';

const actions = {
  scenes: hydrerScenesPourDiffusion,
  vellimo: appliquerAnimationVellimo,
  chat: hydrerChatDiffusion,
  inputViewer: hydrerInputViewerDiffusion,
  overlays: hydrerOverlaysDiffusion,
};

const lien = creerLienEtat({
  estDiffusion,
  adresse: () => adresseEtat(location),
  creerSocket: (adresse) => new WebSocket(adresse),
  distribuer: (valeur) => distribuerMessage(valeur, actions),
  ecouterSnapshots: (surSnapshot) =>
    listen('widgets:update', ({ payload }) => surSnapshot(payload)),
  demanderSnapshot: () => emit('widgets:demande-snapshot'),
  demarrerEcouteVellimo,
  arreterEcouteVellimo,
});

export const demarrerConnexionEtat = lien.demarrer;
export const arreterConnexionEtat = lien.arreter;
