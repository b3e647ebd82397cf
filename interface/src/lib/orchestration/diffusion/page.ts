// The broadcast page's start and stop: the root class always, then (broadcast role only) the visibility
// watcher, the "/etat" link and the broadcast halves of the nine channels.
import { arreterCostream, demarrerCostream } from '../../features/reseau-social/costream-diffusion';
import { canauxDiffusion } from '../sync/canaux';
import { surveillerVisibilite } from '../../base/visibilite';
import { arreterConnexionEtat, demarrerConnexionEtat } from './connexion';
import { estDiffusion } from '../../base/role';

export const CLASSE_FENETRE_DIFFUSION = 'fenetre-diffusion';

/** Answers the function that stops what was started. */
export function demarrerPageDiffusion(document: Document): () => void {
  document.documentElement.classList.add(CLASSE_FENETRE_DIFFUSION);
  if (!estDiffusion) return () => {};
  const retirerVisibilite = surveillerVisibilite(document);
  void demarrerConnexionEtat();
  for (const canal of canauxDiffusion) void canal.demarrer();
  demarrerCostream();
  return () => {
    arreterConnexionEtat();
    arreterCostream();
    for (const canal of canauxDiffusion) canal.arreter();
    retirerVisibilite();
  };
}
