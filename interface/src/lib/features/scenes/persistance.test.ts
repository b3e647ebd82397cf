import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ParametresMemoire } from '../../test/parametres-memoire';
import { creerWidget, creerScene, type EtatScenes } from '../../modeles/scenes/modele';
import { etatInitial } from '../../modeles/scenes/operations';
import { creerPersistance, type Dependances } from './persistance';

const avecWidgets = (n: number, version = 1): EtatScenes => {
  const scene = creerScene('A');
  scene.widgets = Array.from({ length: n }, () => creerWidget('vide'));
  return { scenes: [scene], sceneActiveId: scene.id, widgetSelectionneId: null, version };
};
const document = (etat: EtatScenes, schemaVersion = 9) => ({ schemaVersion, scenes: etat.scenes, sceneActiveId: etat.sceneActiveId, version: etat.version });

function preparer(valeurs: Record<string, unknown> = {}, legacy: string | null = null) {
  const fichier = new ParametresMemoire(valeurs);
  const stockage = new Map<string, string>(legacy === null ? [] : [['qiv-scenes', legacy]]);
  const lignes: string[] = [];
  const signales: [number, string[]][] = [];
  const dependances: Dependances = {
    ouvrir: () => fichier.ouvrir(),
    stockageLocal: () => ({ getItem: (c) => stockage.get(c) ?? null, removeItem: (c) => void stockage.delete(c) }),
    journal: {
      info: (...v) => lignes.push(`info ${v[0]}`),
      avertir: (...v) => lignes.push(`avertir ${v[0]}`),
      erreur: (...v) => lignes.push(`erreur ${v[0]}`),
    },
    signalerWidgetsInconnus: (n, types) => signales.push([n, types]),
  };
  const persistance = creerPersistance(dependances);
  let etat: EtatScenes | null = null;
  const charger = () => persistance.charger((e) => (etat = e));
  return { fichier, stockage, lignes, signales, persistance, charger, etat: () => etat };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('loading', () => {
  it('a first start loads nothing and writes nothing until the first change, then saves 300 ms after it', async () => {
    const p = preparer();
    p.persistance.changement(avecWidgets(1));
    await p.charger();
    expect([p.etat(), p.fichier.journal]).toEqual([null, ['ouvrir', 'get scenes']]);
    const apres = avecWidgets(2, 1);
    p.persistance.changement(apres);
    await vi.advanceTimersByTimeAsync(299);
    expect(p.fichier.enregistre.has('scenes')).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(p.fichier.enregistre.get('scenes')).toEqual(document(apres));
  });

  it('imports the browser copy once, migrated, drawing only the known widgets and every one visible', async () => {
    const ancien = avecWidgets(2, 5);
    ancien.scenes[0].widgets[0].visible = false;
    const legacy = { ...document(ancien, 8), sceneActiveId: 's_disparue' };
    (legacy.scenes[0].widgets as unknown[]).push({ id: 'w_x', type: 'horloge' }, 'texte');
    const p = preparer({}, JSON.stringify(legacy));
    await p.charger();
    expect(p.etat()!.scenes[0].widgets.map((w) => [w.type, w.visible])).toEqual([['vide', true], ['vide', true]]);
    expect(p.etat()!.sceneActiveId).toBe(ancien.scenes[0].id);
    expect(p.etat()!.version).toBe(5);
    const ecrit = p.fichier.enregistre.get('scenes') as { schemaVersion: number; scenes: { widgets: unknown[] }[] };
    expect(ecrit.schemaVersion).toBe(9);
    expect(ecrit.scenes[0].widgets.slice(2)).toEqual([{ id: 'w_x', type: 'horloge' }, 'texte']);
    expect(p.stockage.has('qiv-scenes')).toBe(false);
    expect(p.lignes).toEqual([
      'info [Scènes] Migration unique : scènes déplacées du stockage du navigateur vers qiv-config.dat',
      'info [Migrations] Scènes migrées v8 → v9',
      'avertir [Scènes] 2 widget(s) de type inconnu (horloge, ?) gardé(s) sans être affiché(s)',
    ]);
    expect(p.signales).toEqual([[2, ['horloge', '?']]]);
  });

  it('keeps a widget of an unknown kind at its place through every save, and writes nothing at load', async () => {
    const stocke = avecWidgets(2, 4);
    const inconnu = { id: 'w_meteo', type: 'meteo', x: 10, options: { ville: 'Lyon' } };
    const doc = { ...document(stocke), scenes: [{ ...stocke.scenes[0], widgets: [stocke.scenes[0].widgets[0], inconnu, stocke.scenes[0].widgets[1]] }] };
    const p = preparer({ scenes: doc });
    await p.charger();
    expect(p.fichier.journal.filter((l) => l.startsWith('set') || l === 'save')).toEqual([]);
    expect(p.etat()!.scenes[0].widgets.map((w) => w.id)).toEqual(stocke.scenes[0].widgets.map((w) => w.id));
    expect(p.signales).toEqual([[1, ['meteo']]]);

    // A known widget moved: the unknown one is written back untouched, between the same two.
    const etat = p.etat()!;
    const change = { ...etat, scenes: [{ ...etat.scenes[0], widgets: etat.scenes[0].widgets.map((w, i) => (i === 1 ? { ...w, x: 400 } : w)) }], version: 5 };
    p.persistance.changement(change);
    await vi.advanceTimersByTimeAsync(300);
    const ecrit = p.fichier.enregistre.get('scenes') as { scenes: { widgets: { id: string; x?: number }[] }[] };
    expect(ecrit.scenes[0].widgets.map((w) => w.id)).toEqual([stocke.scenes[0].widgets[0].id, 'w_meteo', stocke.scenes[0].widgets[1].id]);
    expect(ecrit.scenes[0].widgets[1]).toEqual(inconnu);
    expect(ecrit.scenes[0].widgets[2].x).toBe(400);
    expect(p.fichier.enregistre.has('scenes-backup')).toBe(false);
  });

  it('writes back a newer schema version and the document keys this build does not know', async () => {
    const stocke = { ...document(avecWidgets(1, 2), 11), miniatures: { a: 1 } };
    const p = preparer({ scenes: stocke });
    await p.charger();
    p.persistance.changement({ ...p.etat()!, version: 3 });
    await p.persistance.flush();
    expect(p.fichier.enregistre.get('scenes')).toMatchObject({ schemaVersion: 11, miniatures: { a: 1 }, version: 3 });
  });

  it('leaves a migrated document as stored until the first save', async () => {
    const p = preparer({ scenes: document(avecWidgets(2, 1), 8) });
    await p.charger();
    expect((p.fichier.enregistre.get('scenes') as { schemaVersion: number }).schemaVersion).toBe(8);
    p.persistance.changement({ ...p.etat()!, version: 2 });
    await p.persistance.flush();
    expect((p.fichier.enregistre.get('scenes') as { schemaVersion: number }).schemaVersion).toBe(9);
  });

  it.each([
    ['an empty document older than the backup: the backup', 3, 8, 2],
    ['an empty document as recent as the backup: the backup', 8, 8, 2],
    ['a scene the user emptied after the backup: the empty scene', 9, 8, 0],
  ])('%s', async (_cas, versionVide, versionBackup, widgetsAttendus) => {
    const p = preparer({ scenes: document(avecWidgets(0, versionVide)), 'scenes-backup': document(avecWidgets(2, versionBackup)) });
    await p.charger();
    expect(p.etat()!.scenes[0].widgets).toHaveLength(widgetsAttendus);
    expect(p.lignes.filter((l) => l.startsWith('avertir'))).toEqual(
      widgetsAttendus ? ['avertir [Scènes] État vide détecté (1 scène sans widget). Restauration depuis backup (1 scène(s), 2 widget(s)).'] : [],
    );
  });

  it('falls back to the browser copy alone when the settings file fails, and writes nothing', async () => {
    const p = preparer({}, JSON.stringify(document(avecWidgets(1, 2))));
    p.fichier.echecs.ouvrir = 'illisible';
    await p.charger();
    expect(p.etat()!.scenes[0].widgets).toHaveLength(1);
    expect(p.stockage.has('qiv-scenes')).toBe(true);
    expect(p.persistance.charge()).toBe(true);
  });

  it('keeps the document it read when writing it back fails', async () => {
    const p = preparer({ scenes: document(avecWidgets(3)) });
    p.fichier.echecs.save = 'disque plein';
    await p.charger();
    expect(p.etat()!.scenes[0].widgets).toHaveLength(3);
  });
});

describe('saving', () => {
  it('keeps the stored document as a backup, in the same save, only when the new one has fewer widgets', async () => {
    const p = preparer({ scenes: document(avecWidgets(5)) });
    await p.charger();
    p.fichier.journal.length = 0;
    const trois = avecWidgets(3, 2);
    p.persistance.changement(trois);
    await vi.advanceTimersByTimeAsync(300);
    expect(p.fichier.journal.map((l) => l.split('=')[0])).toEqual(['ouvrir', 'get scenes', 'set scenes-backup', 'set scenes', 'save']);
    expect((p.fichier.enregistre.get('scenes-backup') as { scenes: { widgets: unknown[] }[] }).scenes[0].widgets).toHaveLength(5);
    expect(p.lignes.at(-1)).toBe(
      'avertir [Scènes] Backup anti-écrasement : ancien (1 scène(s), 5 widget(s)) sauvegardé sous "scenes-backup" avant écrasement par nouveau (1 scène(s), 3 widget(s)).',
    );
    p.fichier.journal.length = 0;
    p.persistance.changement(avecWidgets(5, 3));
    await vi.advanceTimersByTimeAsync(300);
    expect(p.fichier.journal.map((l) => l.split('=')[0])).toEqual(['ouvrir', 'get scenes', 'set scenes', 'save']);
  });

  it('saves again with the last change when it arrives during a save, and the flush waits for it', async () => {
    const p = preparer();
    await p.charger();
    let liberer: () => void = () => {};
    const save = p.fichier.save.bind(p.fichier);
    p.fichier.save = () => new Promise<void>((fin) => (liberer = () => save().then(fin)));
    const [a, b, c] = [avecWidgets(1, 1), avecWidgets(2, 2), avecWidgets(3, 3)];
    p.persistance.changement(a);
    await vi.advanceTimersByTimeAsync(300);
    p.persistance.changement(b);
    await vi.advanceTimersByTimeAsync(300);
    p.persistance.changement(c);
    const flush = p.persistance.flush();
    liberer();
    await vi.advanceTimersByTimeAsync(0);
    expect((p.fichier.enregistre.get('scenes') as { version: number }).version).toBe(1);
    liberer();
    await flush;
    expect((p.fichier.enregistre.get('scenes') as { version: number }).version).toBe(3);
    expect(p.fichier.journal.filter((l) => l === 'save')).toHaveLength(2);
  });

  it('calls the listeners in order, logs one that throws, and goes on', async () => {
    const p = preparer();
    await p.charger();
    const vus: string[] = [];
    p.persistance.ecouter(() => vus.push('un'));
    p.persistance.ecouter(() => {
      throw new Error('non');
    });
    const retirer = p.persistance.ecouter(() => vus.push('trois'));
    p.persistance.changement(avecWidgets(1));
    await p.persistance.flush();
    retirer();
    p.persistance.changement(avecWidgets(1));
    await p.persistance.flush();
    expect(vus).toEqual(['un', 'trois', 'un']);
    expect(p.lignes.filter((l) => l.includes('Écouteur'))).toHaveLength(2);
  });

  it('schedules nothing while suspended, and a failed save is retried by the next change', async () => {
    const p = preparer();
    await p.charger();
    p.persistance.suspendre(true);
    p.persistance.changement(avecWidgets(1));
    await vi.advanceTimersByTimeAsync(1000);
    await p.persistance.flush();
    expect(p.fichier.enregistre.has('scenes')).toBe(false);
    p.persistance.suspendre(false);
    p.fichier.echecs.save = 'occupé';
    p.persistance.changement(avecWidgets(1));
    await vi.advanceTimersByTimeAsync(300);
    expect(p.lignes.at(-1)).toBe('avertir [Scènes] Sauvegarde dans qiv-config.dat échouée :');
    p.fichier.echecs = {};
    p.persistance.changement(avecWidgets(2));
    await vi.advanceTimersByTimeAsync(300);
    expect(p.fichier.enregistre.has('scenes')).toBe(true);
  });

  it('saves nothing before loading', async () => {
    const p = preparer();
    p.persistance.changement(etatInitial());
    await p.persistance.flush();
    await vi.advanceTimersByTimeAsync(1000);
    expect(p.fichier.journal).toEqual([]);
  });
});
