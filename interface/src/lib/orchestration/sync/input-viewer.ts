// The input viewer's live state to every overlay page: keys, mouse, gamepad and keypad at most every
// 33 ms, the capture flag at once. Nothing is kept by the server and failures are not logged.
import { get } from 'svelte/store';
import { invoke } from '../../base/hote';
import { estDiffusion } from '../../base/role';
import { captureInputActive, etatManette, etatSouris, numpadFlash, touchesPressees } from '../../features/input-viewer/store';
import { abonnerTous, creerLimiteur } from '../../base/limiteur';

export const PERIODE_INPUT_VIEWER_MS = 33;

export function pousserInputViewer(): void {
  if (estDiffusion) return;
  const etat = {
    touchesPressees: get(touchesPressees),
    etatSouris: get(etatSouris),
    etatManette: get(etatManette),
    numpadFlash: get(numpadFlash),
    captureActive: get(captureInputActive),
  };
  invoke('pousser_input_viewer_diffusion', { etat }).catch(() => {});
}

const limiteur = creerLimiteur(PERIODE_INPUT_VIEWER_MS, pousserInputViewer);
let desabonner: (() => void) | null = null;

export function demarrerSyncInputViewer(): void {
  if (estDiffusion) return;
  arreterSyncInputViewer();
  pousserInputViewer();
  let pret = false;
  const limites = abonnerTous([touchesPressees, etatSouris, etatManette, numpadFlash], () => pret && limiteur.demander());
  const immediat = abonnerTous([captureInputActive], () => pret && pousserInputViewer());
  pret = true;
  desabonner = () => {
    limites();
    immediat();
  };
}

export function arreterSyncInputViewer(): void {
  desabonner?.();
  desabonner = null;
  limiteur.annuler();
}
