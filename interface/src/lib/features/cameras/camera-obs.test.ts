import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { etatConnexion } from '../obs/etat';
import * as S from '../scenes/store';
import { PontMemoire } from '../../test/pont-memoire';
import * as C from './camera-obs';

let pont: PontMemoire;
let avertissements: unknown[][];
const obs = () => pont.appels.filter((a) => a.cmd !== 'lister_sources_camera_obs' && a.cmd !== 'nettoyer_sources_camera_orphelines');
const resume = () => obs().map((a) => [a.cmd, a.args.nomSource, a.args.x ?? a.args.deviceId]);

function camera(options: Partial<S.Widget> = {}): string {
  S.ajouterWidget('camera', { x: 0, y: 0, largeur: 640, hauteur: 360, ...options });
  const liste = S.etatScenes().scenes.find((s) => s.id === S.etatScenes().sceneActiveId)!.widgets;
  return liste[liste.length - 1].id;
}

async function demarrer() {
  await C.demarrerSyncCamerasObs();
  await vi.advanceTimersByTimeAsync(C.DELAI_SYNC_CAMERAS_MS);
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  avertissements = [];
  vi.spyOn(console, 'warn').mockImplementation((...a) => void avertissements.push(a));
  pont = new PontMemoire({
    lister_sources_camera_obs: [],
    nettoyer_sources_camera_orphelines: 0,
    creer_source_camera_obs: (a) => ({
      nom_source: a.nomSource,
      item_id: 1,
      position: { x: a.x, y: a.y, largeur: a.largeur, hauteur: a.hauteur },
    }),
    changer_device_camera_obs: true,
    mettre_a_jour_source_camera_obs: true,
    supprimer_source_camera_obs: true,
  }).installer();
  S.scenesStore.set(S.etatInitial());
  etatConnexion.set('connecte');
  C.reinitialiserCameraObs();
});
afterEach(() => {
  C.reinitialiserCameraObs();
  vi.useRealTimers();
  vi.restoreAllMocks();
  PontMemoire.retirer();
});

describe('camera passes', () => {
  it('sends one position update 300 ms after the last move of a drag, with the final position', async () => {
    const id = camera();
    await demarrer();
    pont.appels.length = 0;
    for (let x = 10; x <= 100; x += 10) {
      if (x > 10) await vi.advanceTimersByTimeAsync(16);
      S.deplacerWidget(id, x, 50);
    }
    await vi.advanceTimersByTimeAsync(C.DELAI_SYNC_CAMERAS_MS - 1);
    expect(obs()).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(obs()).toEqual([
      { cmd: 'mettre_a_jour_source_camera_obs', args: { nomSource: `QIV-Camera-${id}`, x: 100, y: 50, largeur: 640, hauteur: 360 } },
    ]);
  });

  it('creates a source with an empty device, then gives it the widget device; a scene switch or a deletion removes it', async () => {
    const id = camera({ contenu: { deviceId: '/dev/video0', miroir: true } });
    await demarrer();
    expect(resume()).toEqual([
      ['creer_source_camera_obs', `QIV-Camera-${id}`, 0],
      ['changer_device_camera_obs', `QIV-Camera-${id}`, '/dev/video0'],
    ]);
    expect(obs()[0].args.deviceId).toBe('');
    pont.appels.length = 0;
    S.creerNouvelleScene('Autre');
    await vi.advanceTimersByTimeAsync(C.DELAI_SYNC_CAMERAS_MS);
    expect(resume()).toEqual([['supprimer_source_camera_obs', `QIV-Camera-${id}`, undefined]]);
    expect(C.sourcesCamera().size).toBe(0);
  });

  it('falls back to an update when the creation fails, and maps the widget only when that works', async () => {
    pont.reponses.creer_source_camera_obs = new Error("Scène 'Tessaron' introuvable");
    pont.reponses.mettre_a_jour_source_camera_obs = new Error('Source introuvable');
    const id = camera();
    await demarrer();
    expect(avertissements.map((a) => a[0])).toEqual([
      `[CameraObs] Création source 'QIV-Camera-${id}' échouée, tentative mise à jour :`,
      '[CameraObs] Mise à jour fallback échouée :',
    ]);
    expect(C.sourcesCamera().has(id)).toBe(false);
  });

  it('forgets the orphans the start clean-up removed, so no pass removes them again', async () => {
    const id = camera();
    S.creerNouvelleScene('Ailleurs');
    const ailleurs = camera();
    S.selectionnerScene(S.etatScenes().scenes[0].id);
    pont.reponses.lister_sources_camera_obs = ['QIV-Camera-w_disparu', `QIV-Camera-${ailleurs}`];
    pont.reponses.nettoyer_sources_camera_orphelines = 1;
    pont.reponses.supprimer_source_camera_obs = (a: Record<string, unknown>) =>
      a.nomSource === 'QIV-Camera-w_disparu' ? new Error('No source was found') : true;
    await demarrer();
    const nettoyage = pont.appels.find((a) => a.cmd === 'nettoyer_sources_camera_orphelines')!;
    expect(nettoyage.args.widgetIdsValides).toEqual([id, ailleurs]);
    for (const x of [5, 6, 7]) {
      S.deplacerWidget(id, x, 0);
      await vi.advanceTimersByTimeAsync(C.DELAI_SYNC_CAMERAS_MS);
    }
    const suppressions = obs().filter((a) => a.cmd === 'supprimer_source_camera_obs').map((a) => a.args.nomSource);
    expect(suppressions).toEqual([`QIV-Camera-${ailleurs}`]);
    expect(avertissements).toEqual([]);
  });

  it('takes back and cleans the sources of a previous session once OBS connects after the start, then places the cameras', async () => {
    etatConnexion.set('deconnecte');
    const id = camera();
    pont.reponses.lister_sources_camera_obs = () => new Error('Non connecté à OBS');
    pont.reponses.nettoyer_sources_camera_orphelines = () => new Error('Non connecté à OBS');
    await demarrer();
    pont.reponses.lister_sources_camera_obs = ['QIV-Camera-w_ancien'];
    pont.reponses.nettoyer_sources_camera_orphelines = 1;
    const avant = pont.appels.length;
    etatConnexion.set('connecte');
    await vi.advanceTimersByTimeAsync(C.DELAI_SYNC_CAMERAS_MS);
    const apres = pont.appels.slice(avant).map((a) => a.cmd);
    expect(apres.slice(0, 2)).toEqual(['lister_sources_camera_obs', 'nettoyer_sources_camera_orphelines']);
    expect(pont.appels.slice(avant).find((a) => a.cmd === 'nettoyer_sources_camera_orphelines')!.args.widgetIdsValides).toEqual([id]);
    expect([...C.sourcesCamera().keys()]).toEqual([id]);
    expect(obs().filter((a) => a.cmd === 'supprimer_source_camera_obs')).toEqual([]);
  });

  it('runs passes one at a time: a change during a slow pass ends with the last position sent last', async () => {
    const id = camera();
    await demarrer();
    const recus: number[] = [];
    const enAttente: (() => void)[] = [];
    pont.reponses.mettre_a_jour_source_camera_obs = (a: Record<string, unknown>) =>
      new Promise<boolean>((r) => enAttente.push(() => (recus.push(a.x as number), r(true))));
    S.deplacerWidget(id, 100, 0);
    await vi.advanceTimersByTimeAsync(C.DELAI_SYNC_CAMERAS_MS);
    S.deplacerWidget(id, 200, 0);
    await vi.advanceTimersByTimeAsync(C.DELAI_SYNC_CAMERAS_MS);
    expect(enAttente).toHaveLength(1);
    // OBS answers the newer request first if both are in flight; one at a time, there is only one.
    enAttente.shift()!();
    await vi.advanceTimersByTimeAsync(0);
    expect(enAttente).toHaveLength(1);
    enAttente.shift()!();
    await vi.advanceTimersByTimeAsync(0);
    expect(recus).toEqual([100, 200]);
  });

  it('stops following the scenes when stopped, keeping its map', async () => {
    const id = camera();
    await demarrer();
    C.arreterSyncCamerasObs();
    pont.appels.length = 0;
    S.deplacerWidget(id, 10, 10);
    await vi.advanceTimersByTimeAsync(C.DELAI_SYNC_CAMERAS_MS * 2);
    expect(obs()).toEqual([]);
    expect(C.sourcesCamera().has(id)).toBe(true);
  });
});

describe('device change', () => {
  it('creates the missing source with an empty device first, then a pass only moves it', async () => {
    const id = camera();
    await C.changerDeviceCameraObs(id, '/dev/video2');
    expect(resume()).toEqual([
      ['creer_source_camera_obs', `QIV-Camera-${id}`, 0],
      ['changer_device_camera_obs', `QIV-Camera-${id}`, '/dev/video2'],
    ]);
    pont.appels.length = 0;
    await demarrer();
    expect(resume()).toEqual([['mettre_a_jour_source_camera_obs', `QIV-Camera-${id}`, 0]]);
  });
});
