import { describe, expect, it } from 'vitest';
import { migrerDocumentScenes } from './migrations';

// One stored document as each earlier version wrote it: the same scene, whose fields every step
// touches (media addresses, transformations, scanlines, favourite flag, goal titles and layouts).
const stocke = (schemaVersion: number | undefined) => ({
  ...(schemaVersion === undefined ? {} : { schemaVersion }),
  sceneActiveId: 's1',
  version: 7,
  scenes: [
    {
      id: 's1',
      nom: 'A',
      fond: { kind: 'image', cheminAbsolu: 'http://127.0.0.1:4321/medias/fond.png', nomFichier: 'fond.png' },
      transformationsFond: { rotation: 0 },
      widgets: [
        { id: 'w1', type: 'media', contenu: { kind: 'image', cheminAbsolu: 'https://exemple.org/a/abc.png' }, transformations: { rotation: 5 } },
        { id: 'w2', type: 'chat', contenu: { cheminAbsolu: 'http://x/y.png' }, transformations: { perspective: 300 } },
      ],
      objectifs: {
        goals: [
          { type: 'follower', titre: 'Follower Goal', position: { x: 2, y: 10, largeur: 22, hauteur: 5 } },
          { type: 'sub', titre: 'Sub Goal', position: { x: 4, y: 20, largeur: 22, hauteur: 5 } },
          { type: 'bits', titre: 'Viewer Goal', position: { x: 50, y: 50, largeur: 10, hauteur: 5 } },
        ],
        encartViewers: { actif: true, position: { x: 90, y: 8, largeur: 6, hauteur: 5 } },
      },
    },
  ],
});

// What each version becomes at 9, written out by hand from the steps it still has to run.
function attendu(depuis: number) {
  const http = depuis >= 2;
  const grille = (i: number) => ({ x: 10 + 22 * (i % 3), y: 90 - 8 * Math.floor(i / 3), largeur: 16, hauteur: 6 });
  return {
    schemaVersion: 9,
    sceneActiveId: 's1',
    version: 7,
    scenes: [
      {
        id: 's1',
        nom: 'A',
        fond: { kind: 'image', cheminAbsolu: http ? 'http://127.0.0.1:4321/medias/fond.png' : 'fond.png', nomFichier: 'fond.png' },
        transformationsFond: depuis >= 3 ? { rotation: 0 } : { rotation: 0, perspective: 600 },
        widgets: [
          {
            id: 'w1',
            type: 'media',
            contenu: { kind: 'image', cheminAbsolu: http ? 'https://exemple.org/a/abc.png' : 'abc.png' },
            transformations: depuis >= 3 ? { rotation: 5 } : { rotation: 5, perspective: 600 },
          },
          { id: 'w2', type: 'chat', contenu: { cheminAbsolu: 'http://x/y.png' }, transformations: { perspective: 300 } },
        ],
        objectifs: {
          goals: [
            { type: 'follower', titre: 'Followers', position: grille(0) },
            // x 4 with width 22 is an old layout only for the steps before 8 → 9.
            depuis === 8
              ? { type: 'sub', titre: 'Abonnés', position: { x: 4, y: 20, largeur: 22, hauteur: 5 } }
              : { type: 'sub', titre: 'Abonnés', position: grille(1) },
            // The English title of another type is translated by 7 → 8 only.
            { type: 'bits', titre: depuis <= 7 ? 'Viewers' : 'Viewer Goal', position: { x: 50, y: 50, largeur: 10, hauteur: 5 } },
          ],
          encartViewers: { actif: true, position: { x: 90, y: 8, largeur: 6, hauteur: 5 } },
        },
        ...(depuis <= 4 ? { scanlinesFond: false } : {}),
        ...(depuis <= 5 ? { miseEnAvant: false } : {}),
      },
    ],
  };
}

function migrer(document: unknown, etapes?: Parameters<typeof migrerDocumentScenes>[2]) {
  const lignes: string[] = [];
  const resultat = migrerDocumentScenes(document, { info: (l) => lignes.push(String(l)), erreur: (l) => lignes.push(`ERREUR ${l}`) }, etapes);
  return { resultat, lignes };
}

describe('scene document migrations', () => {
  it.each([undefined, 0, 1, 2, 3, 4, 5, 6, 7, 8])('raises a version-%s document to 9 with one line per step', (version) => {
    const depuis = version ?? 0;
    const { resultat, lignes } = migrer(stocke(version));
    expect(resultat).toEqual(attendu(depuis));
    expect(lignes).toEqual(Array.from({ length: 9 - depuis }, (_, i) => `[Migrations] Scènes migrées v${depuis + i} → v${depuis + i + 1}`));
  });

  it('6 → 7 moves the old left column by a counter of moved goals', () => {
    const document = { schemaVersion: 6, scenes: [{ objectifs: { goals: [0, 1, 2, 3].map((n) => ({ position: { x: n === 1 ? 40 : 1, y: 0, largeur: 22, hauteur: 3 } })) } }] };
    const seul67 = migrerDocumentScenes(document, { info: () => {}, erreur: () => {} }, undefined, 7) as { scenes: { objectifs: { goals: { position: unknown }[] } }[] };
    expect(seul67.scenes[0].objectifs.goals.map((g) => g.position)).toEqual([
      { x: 13, y: 78, largeur: 22, hauteur: 3 },
      { x: 40, y: 0, largeur: 22, hauteur: 3 },
      { x: 13, y: 69, largeur: 22, hauteur: 3 },
      { x: 13, y: 60, largeur: 22, hauteur: 3 },
    ]);
  });

  it('adds the default goals to a scene without them, and leaves documents without scenes but for the version', () => {
    const { resultat } = migrer({ schemaVersion: 4, scenes: [{ id: 's' }] });
    const scene = (resultat as { scenes: { objectifs: { goals: { titre: string }[] } }[] }).scenes[0];
    expect(scene.objectifs.goals.map((g) => g.titre)).toEqual(['Followers', 'Abonnés', 'Subs Offerts', 'Bits', 'Viewers', 'Personnalisé']);
    expect(migrer({ schemaVersion: 1, autre: 1 }).resultat).toEqual({ schemaVersion: 9, autre: 1 });
  });

  it('keeps a current document, a non-object and a document whose step is missing at the version reached', () => {
    expect(migrer({ schemaVersion: 9, scenes: [] })).toEqual({ resultat: { schemaVersion: 9, scenes: [] }, lignes: [] });
    expect(migrer({ schemaVersion: 12 }).lignes).toEqual([]);
    expect(migrer([1, 2]).resultat).toEqual([1, 2]);
    expect(migrer('texte').resultat).toBe('texte');
    const { resultat, lignes } = migrer({ schemaVersion: 0 }, { 0: (d) => d });
    expect(resultat).toEqual({ schemaVersion: 1 });
    expect(lignes).toEqual(['[Migrations] Scènes migrées v0 → v1', 'ERREUR [Migrations] Scènes : migration manquante v1 → v2, abandon']);
  });
});
