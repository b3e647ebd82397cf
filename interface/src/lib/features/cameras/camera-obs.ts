// Keeps one OBS camera source per camera widget of the active scene, placed like its widget: created,
// moved, given its device and removed through the core's camera commands, 300 ms after the scenes stop
// changing.
import { get } from 'svelte/store';
import { invoke } from '../../base/hote';
import { estConnecte } from '../obs';
import { scenesStore, type EtatScenes, type Widget } from '../scenes';

export const PREFIXE_CAMERA = 'QIV-Camera-';
export const DELAI_SYNC_CAMERAS_MS = 300;

/** Widget id → OBS source name: the camera sources this page believes exist. */
const sources = new Map<string, string>();
let desabonnement: (() => void) | null = null;
let minuterie: ReturnType<typeof setTimeout> | null = null;
// One pass at a time: a pass started while another still waits on OBS could send an older position
// after a newer one. A change during a pass asks for exactly one more pass after it.
let passeEnCours: Promise<void> | null = null;
let autrePasse = false;

const nomSource = (widgetId: string) => PREFIXE_CAMERA + widgetId;
const estCamera = (w: Widget) => w.type === 'camera';
const geometrie = (w: Widget) => ({ x: w.x, y: w.y, largeur: w.largeur, hauteur: w.hauteur });

function camerasDeToutesScenes(etat: EtatScenes): string[] {
  return etat.scenes.flatMap((s) => s.widgets.filter(estCamera).map((w) => w.id));
}

function camerasActives(etat: EtatScenes): Widget[] | null {
  const scene = etat.scenes.find((s) => s.id === etat.sceneActiveId);
  return scene ? scene.widgets.filter(estCamera) : null;
}

export async function demarrerSyncCamerasObs(): Promise<void> {
  if (desabonnement) return;
  desabonnement = () => {};
  await recupererEtNettoyer();
  if (!desabonnement) return;
  const scenes = scenesStore.subscribe(planifierPasse);
  // The page usually starts before OBS is connected: the sources a previous session left are then
  // taken back and cleaned once it connects (and after each reconnection), then a pass places the cameras.
  let connecteAvant = get(estConnecte);
  const connexion = estConnecte.subscribe((connecte) => {
    if (connecte && !connecteAvant) void recupererEtNettoyer().then(() => desabonnement && planifierPasse());
    connecteAvant = connecte;
  });
  desabonnement = () => {
    scenes();
    connexion();
  };
}

async function recupererEtNettoyer(): Promise<void> {
  try {
    const noms = await invoke('lister_sources_camera_obs');
    for (const nom of Array.isArray(noms) ? noms : []) sources.set(nom.slice(PREFIXE_CAMERA.length), nom);
    if (noms?.length > 0) console.log(`[CameraObs] ${noms.length} source(s) existante(s) dans OBS récupérée(s)`);
  } catch (erreur) {
    console.warn('[CameraObs] Récupération sources existantes échouée :', erreur);
  }
  const valides = camerasDeToutesScenes(get(scenesStore));
  try {
    const supprimees = await invoke('nettoyer_sources_camera_orphelines', { widgetIdsValides: valides });
    if (supprimees > 0) console.log(`[CameraObs] ${supprimees} source(s) orpheline(s) supprimée(s)`);
    // The clean-up removed every source whose widget is in no scene: forget them too, or every later
    // pass would try to remove them again.
    const gardes = new Set(valides);
    for (const id of [...sources.keys()]) if (!gardes.has(id)) sources.delete(id);
  } catch (erreur) {
    console.warn('[CameraObs] Nettoyage orphelines échoué :', erreur);
  }
}

export function arreterSyncCamerasObs(): void {
  desabonnement?.();
  desabonnement = null;
  if (minuterie) clearTimeout(minuterie);
  minuterie = null;
}

function planifierPasse(): void {
  if (minuterie) clearTimeout(minuterie);
  minuterie = setTimeout(() => {
    minuterie = null;
    void lancerPasse();
  }, DELAI_SYNC_CAMERAS_MS);
}

async function lancerPasse(): Promise<void> {
  if (passeEnCours) {
    autrePasse = true;
    return passeEnCours;
  }
  passeEnCours = (async () => {
    do {
      autrePasse = false;
      try {
        await passe();
      } catch (erreur) {
        console.warn('[CameraObs] Sync échouée :', erreur);
      }
    } while (autrePasse);
  })();
  try {
    await passeEnCours;
  } finally {
    passeEnCours = null;
  }
}

async function passe(): Promise<void> {
  const cameras = camerasActives(get(scenesStore));
  if (!cameras) return;
  const ids = new Set(cameras.map((w) => w.id));
  for (const [id, nom] of [...sources]) {
    if (ids.has(id)) continue;
    try {
      await invoke('supprimer_source_camera_obs', { nomSource: nom });
      sources.delete(id);
      console.log(`[CameraObs] Source '${nom}' supprimée (widget supprimé)`);
    } catch (erreur) {
      console.warn(`[CameraObs] Suppression source '${nom}' échouée :`, erreur);
    }
  }
  for (const w of cameras) {
    const nom = nomSource(w.id);
    if (sources.has(w.id)) {
      try {
        await invoke('mettre_a_jour_source_camera_obs', { nomSource: nom, ...geometrie(w) });
      } catch {
        // The next pass sends the position again.
      }
      continue;
    }
    try {
      await invoke('creer_source_camera_obs', { nomSource: nom, deviceId: '', ...geometrie(w) });
      sources.set(w.id, nom);
      console.log(`[CameraObs] Source '${nom}' créée pour widget ${w.id}`);
      const device = w.contenu?.deviceId;
      if (typeof device === 'string' && device !== '') {
        await invoke('changer_device_camera_obs', { nomSource: nom, deviceId: device });
      }
    } catch (erreur) {
      console.warn(`[CameraObs] Création source '${nom}' échouée, tentative mise à jour :`, erreur);
      try {
        await invoke('mettre_a_jour_source_camera_obs', { nomSource: nom, ...geometrie(w) });
        sources.set(w.id, nom);
      } catch (erreurRepli) {
        console.warn('[CameraObs] Mise à jour fallback échouée :', erreurRepli);
      }
    }
  }
}

export async function changerDeviceCameraObs(widgetId: string, deviceId: string): Promise<void> {
  const nom = nomSource(widgetId);
  if (!sources.has(widgetId)) {
    const widget = camerasActives(get(scenesStore))?.find((w) => w.id === widgetId);
    if (widget) {
      try {
        await invoke('creer_source_camera_obs', { nomSource: nom, deviceId: '', ...geometrie(widget) });
        sources.set(widgetId, nom);
        console.log(`[CameraObs] Source '${nom}' créée avant changement device`);
      } catch (erreur) {
        console.warn(`[CameraObs] Création source '${nom}' avant changement device échouée :`, erreur);
      }
    }
  }
  try {
    await invoke('changer_device_camera_obs', { nomSource: nom, deviceId });
    console.log(`[CameraObs] Device changé pour '${nom}' → '${deviceId}'`);
  } catch (erreur) {
    console.warn('[CameraObs] Changement device échoué :', erreur);
  }
}

/** For tests: the map as the module holds it, and a fresh start. */
export function sourcesCamera(): ReadonlyMap<string, string> {
  return sources;
}
export function reinitialiserCameraObs(): void {
  arreterSyncCamerasObs();
  sources.clear();
  autrePasse = false;
}
