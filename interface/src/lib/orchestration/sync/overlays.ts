// The overlays value to every overlay page through the server (OBS's browser source has no other
// route): resent whole at most every 100 ms while any of its sources changes. One push at a
// time; a push asked while one is in flight is sent once that one settles, so the last state (a clip
// ending, the waiting screen stopping) always reaches the server.
import { invoke } from '../../base/hote';
import { estDiffusion } from '../../base/role';
import { abonnerTous, creerLimiteur } from '../../base/limiteur';
import { construireOverlays, sourcesOverlays, type ValeurOverlays } from './sources';

export const PERIODE_OVERLAYS_MS = 100;

let enVol = false;
let encoreUne = false;

export function pousserOverlays(): void {
  if (estDiffusion) return;
  if (enVol) {
    encoreUne = true;
    return;
  }
  let overlays: ValeurOverlays;
  try {
    overlays = construireOverlays();
  } catch (erreur) {
    console.warn('[OverlaysSync] Erreur push :', erreur);
    return;
  }
  enVol = true;
  invoke('pousser_overlays_diffusion', { overlays })
    .catch((erreur) => console.warn('[OverlaysSync] Erreur push WebSocket :', erreur))
    .finally(() => {
      enVol = false;
      if (!encoreUne) return;
      encoreUne = false;
      pousserOverlays();
    });
}

const limiteur = creerLimiteur(PERIODE_OVERLAYS_MS, pousserOverlays);
let desabonner: (() => void) | null = null;

export function demarrerSyncOverlays(): void {
  if (estDiffusion) return;
  arreterSyncOverlays();
  pousserOverlays();
  // The subscriptions' first calls are not changes: the value was just sent.
  let pret = false;
  desabonner = abonnerTous(sourcesOverlays, () => pret && limiteur.demander());
  pret = true;
  console.log(
    "[OverlaysSync] Sync WebSocket overlays démarrée (clip + bandeau + commande + pad + écran d'attente + planning + présentation + just chatting + objectifs + speedrun)",
  );
}

export function arreterSyncOverlays(): void {
  desabonner?.();
  desabonner = null;
  limiteur.annuler();
}
