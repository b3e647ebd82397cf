// OBS's scenes as the page holds them: the list and the program scene, the program scene's sources with
// their screenshots, one thumbnail per scene, and the automatic configuration of the program's own scene.
// Failures are logged and leave the list as it was (sources and thumbnails empty); none is notified.
import { get } from 'svelte/store';
import { invoke } from '../../base/hote';
import {
  autoConfigErreur,
  autoConfigResultat,
  autoConfigStatut,
  chargementMiniaturesScenes,
  chargementSources,
  miniaturesScenes,
  sceneActive,
  scenes,
  sourcesScene,
  type ResultatAutoConfig,
  type SourceScene,
} from './etat';

const DELAI_RELANCE_MS = 200;

// At most one "obs_lister_scenes" in flight; calls during it give one more refresh, 200 ms after the last.
let rafraichissementEnVol = false;
let timerRelance: ReturnType<typeof setTimeout> | null = null;
// Thumbnails asked for once the list is current (OBS's list changed).
let miniaturesApresListe = false;

export async function rafraichirScenes(): Promise<void> {
  if (rafraichissementEnVol) {
    if (timerRelance !== null) clearTimeout(timerRelance);
    timerRelance = setTimeout(() => {
      timerRelance = null;
      void rafraichirScenes();
    }, DELAI_RELANCE_MS);
    return;
  }
  rafraichissementEnVol = true;
  try {
    const resultat = await invoke('obs_lister_scenes');
    console.log('[OBS] rafraichirScenes → resultat =', JSON.stringify(resultat));
    scenes.set(resultat?.scenes ?? []);
    sceneActive.set(resultat?.sceneActive || null);
  } catch (erreur) {
    console.error('Erreur listage scènes:', erreur);
  } finally {
    rafraichissementEnVol = false;
    if (miniaturesApresListe && timerRelance === null) {
      miniaturesApresListe = false;
      void rafraichirMiniaturesScenes();
    }
  }
}

/** After OBS reports a change of its scene list: the list again, then the thumbnails of the new list
 * (captured at once, they would miss a created scene and keep a removed one). */
export function rafraichirScenesEtMiniatures(): Promise<void> {
  miniaturesApresListe = true;
  return rafraichirScenes();
}

function attendre(ms: number): Promise<void> {
  return new Promise((fin) => setTimeout(fin, ms));
}

/** Pause after an empty try t: 500, 1000, 2000, then 3000 ms. */
export function delaiEssaiScenes(essai: number): number {
  return [500, 1000, 2000][essai - 1] ?? 3000;
}

export async function rafraichirScenesAvecRetry(essais = 4): Promise<void> {
  for (let essai = 1; essai <= essais; essai++) {
    await rafraichirScenes();
    const k = get(scenes).length;
    if (k > 0) {
      console.log(`[OBS] rafraichirScenesAvecRetry : ${k} scène(s) obtenue(s) après ${essai} essai(s)`);
      return;
    }
    if (essai < essais) {
      const delai = delaiEssaiScenes(essai);
      console.log(`[OBS] rafraichirScenesAvecRetry : 0 scène, retry dans ${delai}ms (essai ${essai}/${essais})`);
      await attendre(delai);
    }
  }
  console.warn(`[OBS] rafraichirScenesAvecRetry : aucune scène après ${essais} essais`);
}

export async function changerScene(nom: string): Promise<void> {
  console.log('[OBS] changerScene →', nom, '| sceneActive actuelle =', get(sceneActive));
  try {
    await invoke('obs_changer_scene', { nomScene: nom });
  } catch (erreur) {
    console.error('[OBS] Erreur changement scène:', erreur);
    return;
  }
  console.log('[OBS] changerScene OK →', nom);
  sceneActive.set(nom);
  await rafraichirSourcesScene(nom);
}

export async function rafraichirSourcesScene(nomScene?: string): Promise<void> {
  const scene = nomScene || get(sceneActive);
  if (!scene) {
    console.warn('[OBS] rafraichirSourcesScene : aucune scène active');
    sourcesScene.set([]);
    return;
  }
  chargementSources.set(true);
  try {
    const liste = await invoke('obs_lister_sources_scene', { nomScene: scene });
    const sources = await Promise.all(
      (liste ?? []).map(async ({ nom, typeSource, index }): Promise<SourceScene> => {
        let miniature: string | null = null;
        try {
          miniature = (await invoke('obs_capturer_source', { nomSource: nom })) || null;
        } catch (erreur) {
          console.warn(`Miniature indisponible pour '${nom}':`, erreur);
        }
        return { nom, typeSource, index, miniature };
      }),
    );
    sourcesScene.set(sources);
  } catch (erreur) {
    console.error(`[OBS] Erreur listage sources scène '${scene}':`, erreur);
    sourcesScene.set([]);
  } finally {
    chargementSources.set(false);
  }
}

export async function rafraichirMiniaturesScenes(): Promise<void> {
  const noms = get(scenes);
  if (noms.length === 0) {
    miniaturesScenes.set([]);
    return;
  }
  chargementMiniaturesScenes.set(true);
  try {
    const liste = await Promise.all(
      noms.map(async (nom) => {
        let miniature: string | null = null;
        try {
          miniature = (await invoke('obs_capturer_source', { nomSource: nom })) || null;
        } catch (erreur) {
          console.warn(`Miniature scène indisponible pour '${nom}':`, erreur);
        }
        return { nom, miniature };
      }),
    );
    miniaturesScenes.set(liste);
  } catch (erreur) {
    console.error('[OBS] Erreur capture miniatures scènes :', erreur);
    miniaturesScenes.set([]);
  } finally {
    chargementMiniaturesScenes.set(false);
  }
}

export async function autoConfigurerOBS(): Promise<ResultatAutoConfig | null> {
  autoConfigStatut.set('en-cours');
  autoConfigErreur.set(null);
  try {
    const resultat = await invoke('obs_auto_configurer');
    autoConfigResultat.set(resultat);
    autoConfigStatut.set('termine');
    await rafraichirScenes();
    return resultat;
  } catch (erreur) {
    autoConfigErreur.set(typeof erreur === 'string' ? erreur : erreur instanceof Error ? erreur.message : String(erreur));
    autoConfigStatut.set('erreur');
    console.error('Erreur auto-config OBS:', erreur);
    return null;
  }
}

/** Forgets what the last automatic configuration found: a new connection may reach another OBS. */
export function oublierAutoConfig(): void {
  autoConfigStatut.set('idle');
  autoConfigResultat.set(null);
  autoConfigErreur.set(null);
}
