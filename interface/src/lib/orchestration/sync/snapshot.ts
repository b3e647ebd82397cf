// The scene snapshot from the dashboard to the broadcast page: at most every 33 ms while the scenes
// change, at once when the broadcast window asks for it, 500 ms after start, when the media base address
// arrives, and 1500 ms after the broadcast window opens.
import { emit, invoke, listen } from '../../base/hote';
import { estDiffusion } from '../../base/role';
import { urlBaseMedias } from '../../features/medias/store';
import { scenesStore, snapshotDiffusion } from '../../features/scenes/store';
import { REPETITION_DEMARRAGE_MS } from './canal';
import { creerLimiteur } from '../../base/limiteur';

export const PERIODE_SNAPSHOT_MS = 33;
export const DELAI_APRES_OUVERTURE_MS = 1500;

export function pousserSnapshotMaintenant(): void {
  if (estDiffusion) return;
  const snapshot = snapshotDiffusion();
  emit('widgets:update', snapshot).catch(() => {});
  invoke('pousser_snapshot_diffusion', { snapshot }).catch(() => {});
}

const limiteur = creerLimiteur(PERIODE_SNAPSHOT_MS, pousserSnapshotMaintenant);
let desabonnerScenes: (() => void) | null = null;
let desabonnerMedias: (() => void) | null = null;
let retirerDemande: (() => void) | null = null;
let minuterieDemarrage: ReturnType<typeof setTimeout> | null = null;
let minuterieOuverture: ReturnType<typeof setTimeout> | null = null;

export function demarrerSyncDashboard(): void {
  if (estDiffusion) return;
  desabonnerScenes?.();
  desabonnerScenes = scenesStore.subscribe(() => limiteur.demander());
  retirerDemande?.();
  retirerDemande = null;
  try {
    retirerDemande = listen('widgets:demande-snapshot', () => pousserSnapshotMaintenant());
  } catch {
    // Without host events the broadcast page gets the stored snapshot from the server.
  }
  if (minuterieDemarrage !== null) clearTimeout(minuterieDemarrage);
  minuterieDemarrage = setTimeout(() => {
    minuterieDemarrage = null;
    pousserSnapshotMaintenant();
  }, REPETITION_DEMARRAGE_MS);
  desabonnerMedias?.();
  desabonnerMedias = urlBaseMedias.subscribe((url) => {
    console.log('[Diffusion] urlBaseMedias subscribe callback : url =', url);
    if (!url) return;
    console.log('[Diffusion] Re-push snapshot car urlBaseMedias chargée');
    pousserSnapshotMaintenant();
  });
}

export function arreterSyncDashboard(): void {
  desabonnerScenes?.();
  desabonnerMedias?.();
  retirerDemande?.();
  desabonnerScenes = desabonnerMedias = retirerDemande = null;
  limiteur.annuler();
  for (const m of [minuterieDemarrage, minuterieOuverture]) if (m !== null) clearTimeout(m);
  minuterieDemarrage = minuterieOuverture = null;
}

export async function ouvrirFenetreDiffusion(): Promise<void> {
  try {
    await invoke('ouvrir_fenetre_diffusion');
  } catch (erreur) {
    console.error('[Diffusion] Erreur ouverture fenêtre :', erreur);
    return;
  }
  if (minuterieOuverture !== null) clearTimeout(minuterieOuverture);
  minuterieOuverture = setTimeout(() => {
    minuterieOuverture = null;
    pousserSnapshotMaintenant();
  }, DELAI_APRES_OUVERTURE_MS);
}

export async function fermerFenetreDiffusion(): Promise<void> {
  try {
    await invoke('fermer_fenetre_diffusion');
  } catch (erreur) {
    console.error('[Diffusion] Erreur fermeture fenêtre :', erreur);
  }
}

export async function fenetreDiffusionOuverte(): Promise<boolean> {
  try {
    return (await invoke('fenetre_diffusion_ouverte')) === true;
  } catch {
    return false;
  }
}
