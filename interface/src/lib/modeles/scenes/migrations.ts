// The stored scenes document is raised one schema step at a time to the current version. Each step
// returns a new document; only the fields a step names are touched.
import { objectifsParDefaut } from './modele';

export const VERSION_SCHEMA_SCENES = 9;

type Objet = Record<string, unknown>;
type Etape = (document: Objet) => Objet;

export interface JournalMigrations {
  info: (...valeurs: unknown[]) => void;
  erreur: (...valeurs: unknown[]) => void;
}

const journalConsole: JournalMigrations = {
  info: (...v) => console.log(...v),
  erreur: (...v) => console.error(...v),
};

const estObjet = (v: unknown): v is Objet => v !== null && typeof v === 'object' && !Array.isArray(v);

function avecScenes(document: Objet, changer: (scene: Objet) => Objet): Objet {
  if (!Array.isArray(document.scenes)) return document;
  return { ...document, scenes: document.scenes.map((s) => (estObjet(s) ? changer(s) : s)) };
}

function avecObjectifs(document: Objet, changer: (goals: unknown[]) => unknown[]): Objet {
  return avecScenes(document, (scene) => {
    const objectifs = scene.objectifs;
    if (!estObjet(objectifs) || !Array.isArray(objectifs.goals)) return scene;
    return { ...scene, objectifs: { ...objectifs, goals: changer(objectifs.goals) } };
  });
}

const widgetsDe = (scene: Objet): unknown[] => (Array.isArray(scene.widgets) ? scene.widgets : []);

function nomDeFichier(reference: unknown): unknown {
  if (!estObjet(reference)) return reference;
  const chemin = reference.cheminAbsolu;
  if (typeof chemin !== 'string' || !/^https?:\/\//.test(chemin)) return reference;
  return { ...reference, cheminAbsolu: chemin.slice(chemin.lastIndexOf('/') + 1) };
}

function avecPerspective(transformations: unknown): unknown {
  if (!estObjet(transformations) || 'perspective' in transformations) return transformations;
  return { ...transformations, perspective: 600 };
}

const TITRES_ANGLAIS: Readonly<Record<string, [anglais: string, francais: string]>> = {
  follower: ['Follower Goal', 'Followers'],
  sub: ['Sub Goal', 'Abonnés'],
  gift_sub: ['Gift Sub Goal', 'Subs Offerts'],
  bits: ['Bits Goal', 'Bits'],
  viewer: ['Viewer Goal', 'Viewers'],
  custom: ['Custom Goal', 'Personnalisé'],
  donation: ['Donation Goal', 'Dons'],
  charity: ['Charity Goal', 'Caritatif'],
};
const FRANCAIS_PAR_ANGLAIS = new Map(Object.values(TITRES_ANGLAIS));

const positionDe = (goal: Objet): Objet => (estObjet(goal.position) ? goal.position : {});

const ETAPES: Readonly<Record<number, Etape>> = {
  0: (d) => d,
  1: (d) =>
    avecScenes(d, (scene) => ({
      ...scene,
      ...(scene.fond !== undefined ? { fond: nomDeFichier(scene.fond) } : {}),
      ...(Array.isArray(scene.widgets)
        ? {
            widgets: scene.widgets.map((w) =>
              estObjet(w) && w.type === 'media' && 'contenu' in w ? { ...w, contenu: nomDeFichier(w.contenu) } : w,
            ),
          }
        : {}),
    })),
  2: (d) =>
    avecScenes(d, (scene) => ({
      ...scene,
      ...('transformationsFond' in scene ? { transformationsFond: avecPerspective(scene.transformationsFond) } : {}),
      ...(Array.isArray(scene.widgets)
        ? {
            widgets: widgetsDe(scene).map((w) =>
              estObjet(w) && 'transformations' in w ? { ...w, transformations: avecPerspective(w.transformations) } : w,
            ),
          }
        : {}),
    })),
  3: (d) => d,
  4: (d) =>
    avecScenes(d, (scene) => ({
      ...scene,
      scanlinesFond: scene.scanlinesFond ?? false,
      objectifs: scene.objectifs ?? objectifsParDefaut(),
    })),
  5: (d) => avecScenes(d, (scene) => ({ ...scene, miseEnAvant: scene.miseEnAvant ?? false })),
  6: (d) =>
    avecObjectifs(d, (goals) => {
      let i = 0;
      return goals.map((g) => {
        if (!estObjet(g)) return g;
        const p = positionDe(g);
        if (!(typeof p.x === 'number' && p.x <= 5 && p.largeur === 22)) return g;
        const suite = { ...g, position: { ...p, x: 13, y: Math.max(78 - 9 * i, 8) } };
        i += 1;
        return suite;
      });
    }),
  7: (d) =>
    avecObjectifs(d, (goals) =>
      goals.map((g) => {
        if (!estObjet(g)) return g;
        let suite = g;
        const p = positionDe(g);
        if (p.largeur === 22) suite = { ...suite, position: { ...p, largeur: 16, x: 10 } };
        const francais = typeof g.titre === 'string' ? FRANCAIS_PAR_ANGLAIS.get(g.titre) : undefined;
        if (francais) suite = { ...suite, titre: francais };
        return suite;
      }),
    ),
  8: (d) =>
    avecObjectifs(d, (goals) => {
      let i = 0;
      return goals.map((g) => {
        if (!estObjet(g)) return g;
        let suite = g;
        const titres = typeof g.type === 'string' && Object.hasOwn(TITRES_ANGLAIS, g.type) ? TITRES_ANGLAIS[g.type] : null;
        if (titres && g.titre === titres[0]) suite = { ...suite, titre: titres[1] };
        const p = positionDe(g);
        const ancienne =
          (p.x === 2 && p.largeur === 22) || (p.x === 13 && p.largeur === 22) || (p.x === 10 && p.largeur === 16);
        if (ancienne) {
          suite = { ...suite, position: { x: 10 + 22 * (i % 3), y: 90 - 8 * Math.floor(i / 3), largeur: 16, hauteur: 6 } };
          i += 1;
        }
        return suite;
      });
    }),
};

/** Raises a document to `cible`; a document that is not an object, or already there, stays as it is. */
export function migrerDocumentScenes(
  document: unknown,
  journal: JournalMigrations = journalConsole,
  etapes: Readonly<Record<number, Etape>> = ETAPES,
  cible = VERSION_SCHEMA_SCENES,
): unknown {
  if (!estObjet(document)) return document;
  let courant: Objet = document;
  let version = typeof courant.schemaVersion === 'number' ? courant.schemaVersion : 0;
  while (version < cible) {
    const etape = etapes[version];
    if (!etape) {
      journal.erreur(`[Migrations] Scènes : migration manquante v${version} → v${version + 1}, abandon`);
      break;
    }
    courant = { ...etape(courant), schemaVersion: version + 1 };
    journal.info(`[Migrations] Scènes migrées v${version} → v${version + 1}`);
    version += 1;
  }
  return courant;
}
