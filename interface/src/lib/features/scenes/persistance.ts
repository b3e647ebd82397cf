// The scenes in the settings file: loading at start-up (one-time import from the browser storage, the
// empty-state guard, migrations), saves 300 ms after the last change with a protective backup of a
// document that would lose widgets, the immediate save, the suspension and the save listeners.
//
// Two things differ from a naive save-if-idle: a change that arrives while a save runs is saved again
// when that save ends (the last change is never dropped), and the immediate save waits for a running
// save before writing the latest state.
//
// What this build does not understand is kept: a widget of an unknown kind (written by a newer version,
// or by hand) is not drawn, but stays at its place in its scene and is written back with it; so do the
// document's own keys this build does not write and a schema version newer than its own. Loading never
// writes the stored scenes back: the migrated document reaches the file with the first save, which keeps
// the protective backup rule.
import { creerDebounce } from '../../base/utilitaires/debounce';
import type { FichierParametres } from '../../base/parametres-ui';
import { estTypeWidget, nombreWidgets, type EtatScenes, type Scene } from '../../modeles/scenes/modele';
import { migrerDocumentScenes, VERSION_SCHEMA_SCENES, type JournalMigrations } from '../../modeles/scenes/migrations';

export const CLE_SCENES = 'scenes';
export const CLE_BACKUP = 'scenes-backup';
export const CLE_LEGACY = 'qiv-scenes';

export interface DocumentScenes {
  schemaVersion: number;
  scenes: Scene[];
  sceneActiveId: string;
  version: number;
}

export interface Journal extends JournalMigrations {
  avertir: (...valeurs: unknown[]) => void;
}

export interface Dependances {
  ouvrir: () => Promise<FichierParametres>;
  stockageLocal: () => Pick<Storage, 'getItem' | 'removeItem'> | null;
  journal: Journal;
  delaiMs?: number;
  /** Widgets kept but not drawn at loading: how many, and their kinds as written. */
  signalerWidgetsInconnus?: (nombre: number, types: string[]) => void;
}

type Objet = Record<string, unknown>;
const estObjet = (v: unknown): v is Objet => v !== null && typeof v === 'object' && !Array.isArray(v);
const aDesScenes = (v: unknown): v is Objet & { scenes: unknown[] } => estObjet(v) && Array.isArray(v.scenes);

const estWidgetConnu = (w: unknown): w is Objet => estObjet(w) && estTypeWidget(w.type);

/** A widget this build cannot draw, with its place among its scene's widgets as stored. */
interface WidgetGarde {
  index: number;
  widget: unknown;
}

/** Migrated, with the widgets of unknown types left out; null when it holds no scene list. */
export function documentUtilisable(brut: unknown, journal: JournalMigrations): (Objet & { scenes: Objet[] }) | null {
  return separerWidgetsInconnus(brut, journal)?.document ?? null;
}

/** The migrated document split in what this build draws and, by scene id, the widgets it does not know. */
function separerWidgetsInconnus(
  brut: unknown,
  journal: JournalMigrations,
): { document: Objet & { scenes: Objet[] }; inconnus: Map<unknown, WidgetGarde[]> } | null {
  const migre = migrerDocumentScenes(brut, journal);
  if (!aDesScenes(migre)) return null;
  const inconnus = new Map<unknown, WidgetGarde[]>();
  const scenes = migre.scenes.filter(estObjet).map((scene) => {
    const widgets = Array.isArray(scene.widgets) ? scene.widgets : [];
    const gardes = widgets.flatMap((widget, index) => (estWidgetConnu(widget) ? [] : [{ index, widget }]));
    if (gardes.length > 0) inconnus.set(scene.id, gardes);
    return { ...scene, widgets: widgets.filter(estWidgetConnu) };
  });
  return { document: { ...migre, scenes }, inconnus };
}

/** The kinds of kept widgets, as written ("?" for an entry that is no widget at all). */
function typesInconnus(inconnus: Map<unknown, WidgetGarde[]>): string[] {
  const types = [...inconnus.values()].flat().map(({ widget }) => (estObjet(widget) && typeof widget.type === 'string' ? widget.type : '?'));
  return [...new Set(types)];
}

/** The state a document gives: its active scene when it exists, every widget visible, no selection. */
export function etatDepuisDocument(document: Objet & { scenes: Objet[] }): EtatScenes | null {
  if (document.scenes.length === 0) return null;
  const scenes = document.scenes.map((s) => ({
    ...s,
    widgets: (s.widgets as Objet[]).map((w) => (w.visible === true ? w : { ...w, visible: true })),
  })) as unknown as Scene[];
  const actif = scenes.some((s) => s.id === document.sceneActiveId) ? (document.sceneActiveId as string) : scenes[0].id;
  return {
    scenes,
    sceneActiveId: actif,
    widgetSelectionneId: null,
    version: typeof document.version === 'number' ? document.version : 0,
  };
}

export function documentDepuisEtat(etat: EtatScenes): DocumentScenes {
  return { schemaVersion: VERSION_SCHEMA_SCENES, scenes: etat.scenes, sceneActiveId: etat.sceneActiveId, version: etat.version };
}

/** What was read and not drawn, to write back with the state. */
interface Conserve {
  inconnus: Map<unknown, WidgetGarde[]>;
  /** The stored document's keys this build does not write itself. */
  autresCles: Objet;
  /** The stored schema version, when newer than this build's: a newer version must not migrate again. */
  schemaVersion: number;
}

const CLES_DOCUMENT = new Set(['schemaVersion', 'scenes', 'sceneActiveId', 'version']);

function conserveDe(stocke: Objet, inconnus: Map<unknown, WidgetGarde[]>): Conserve {
  const autresCles = Object.fromEntries(Object.entries(stocke).filter(([cle]) => !CLES_DOCUMENT.has(cle)));
  const version = typeof stocke.schemaVersion === 'number' ? stocke.schemaVersion : 0;
  return { inconnus, autresCles, schemaVersion: Math.max(VERSION_SCHEMA_SCENES, version) };
}

/** The document to store: the state, with each kept widget back at its place in its scene. */
function documentAEcrire(etat: EtatScenes, conserve: Conserve): DocumentScenes & Objet {
  const document = documentDepuisEtat(etat);
  const scenes = document.scenes.map((scene) => {
    const gardes = conserve.inconnus.get(scene.id);
    if (!gardes) return scene;
    const widgets: unknown[] = [...scene.widgets];
    for (const { index, widget } of gardes) widgets.splice(Math.min(index, widgets.length), 0, widget);
    return { ...scene, widgets } as Scene;
  });
  return { ...conserve.autresCles, ...document, schemaVersion: conserve.schemaVersion, scenes };
}

function lireLegacy(dependances: Dependances): unknown {
  const texte = dependances.stockageLocal()?.getItem(CLE_LEGACY);
  if (!texte) return null;
  const document = JSON.parse(texte);
  return aDesScenes(document) ? document : null;
}

/** The guard against a start on an emptied document: one scene without widgets, and a backup with
 * widgets that is at least as recent (a user who emptied the scene on purpose made it newer). */
function backupARestaurer(document: unknown, backup: unknown): backup is Objet & { scenes: Objet[] } {
  if (!aDesScenes(document) || document.scenes.length !== 1) return false;
  if (nombreWidgets(document.scenes as Objet[]) !== 0) return false;
  if (!aDesScenes(backup) || backup.scenes.length === 0 || nombreWidgets(backup.scenes as Objet[]) === 0) return false;
  const version = (d: Objet) => (typeof d.version === 'number' ? d.version : 0);
  return version(document) <= version(backup);
}

export interface Persistance {
  /** Loads the stored document, hands its state to `appliquer`, then marks the store loaded. */
  charger(appliquer: (etat: EtatScenes) => void): Promise<void>;
  /** Every change of the state: saved 300 ms after the last one, once loaded and unless suspended. */
  changement(etat: EtatScenes): void;
  flush(): Promise<void>;
  suspendre(suspendu: boolean): void;
  suspendu(): boolean;
  /** Every later save writes `preparer(state)` rather than the state itself (null: the state). */
  preparer(preparer: ((etat: EtatScenes) => EtatScenes) | null): void;
  charge(): boolean;
  ecouter(ecouteur: (etat: EtatScenes) => void): () => void;
}

export function creerPersistance(dependances: Dependances): Persistance {
  const { journal } = dependances;
  let charge = false;
  let suspendu = false;
  let dernier: EtatScenes | null = null;
  let enCours: Promise<void> | null = null;
  let sale = false;
  let preparation: ((etat: EtatScenes) => EtatScenes) | null = null;
  let conserve: Conserve = { inconnus: new Map(), autresCles: {}, schemaVersion: VERSION_SCHEMA_SCENES };
  const ecouteurs: ((etat: EtatScenes) => void)[] = [];

  async function ecrire(vivant: EtatScenes): Promise<void> {
    const etat = preparation ? preparation(vivant) : vivant;
    const document = documentAEcrire(etat, conserve);
    try {
      const fichier = await dependances.ouvrir();
      const stocke = await fichier.get(CLE_SCENES);
      if (aDesScenes(stocke)) {
        const ancien = nombreWidgets(stocke.scenes as Objet[]);
        const nouveau = nombreWidgets(document.scenes);
        if (ancien > nouveau && ancien > 0) {
          // Set before the document and written by the same save: both reach the file together.
          await fichier.set(CLE_BACKUP, stocke);
          journal.avertir(
            `[Scènes] Backup anti-écrasement : ancien (${stocke.scenes.length} scène(s), ${ancien} widget(s)) sauvegardé sous "scenes-backup" avant écrasement par nouveau (${etat.scenes.length} scène(s), ${nouveau} widget(s)).`,
          );
        }
      }
      await fichier.set(CLE_SCENES, document);
      await fichier.save();
    } catch (erreur) {
      journal.avertir('[Scènes] Sauvegarde dans qiv-config.dat échouée :', erreur);
      return;
    }
    for (const ecouteur of [...ecouteurs]) {
      try {
        ecouteur(etat);
      } catch (erreur) {
        journal.avertir('[Scènes] Écouteur de sauvegarde a levé :', erreur);
      }
    }
  }

  /** Saves the latest state; while a save runs, marks it to run once more with the latest state. */
  function sauver(): Promise<void> {
    if (enCours) {
      sale = true;
      return enCours;
    }
    const etat = dernier;
    if (!etat) return Promise.resolve();
    enCours = (async () => {
      let aEcrire = etat;
      try {
        for (;;) {
          sale = false;
          await ecrire(aEcrire);
          // Cleared in the same turn as the last check, so a change arriving after it starts a new save.
          if (!sale || !dernier) break;
          aEcrire = dernier;
        }
      } finally {
        enCours = null;
      }
    })();
    return enCours;
  }

  const debounce = creerDebounce(() => sauver(), dependances.delaiMs ?? 300);

  async function charger(appliquer: (etat: EtatScenes) => void): Promise<void> {
    try {
      const fichier = await dependances.ouvrir();
      let document = await fichier.get(CLE_SCENES);
      const depuisLegacy = document === undefined || document === null;
      if (depuisLegacy) {
        document = lireLegacy(dependances);
        if (document) journal.info('[Scènes] Migration unique : scènes déplacées du stockage du navigateur vers qiv-config.dat');
      }
      if (aDesScenes(document) && document.scenes.length === 1) {
        const backup = await fichier.get(CLE_BACKUP);
        if (backupARestaurer(document, backup)) {
          journal.avertir(
            `[Scènes] État vide détecté (1 scène sans widget). Restauration depuis backup (${backup.scenes.length} scène(s), ${nombreWidgets(backup.scenes)} widget(s)).`,
          );
          document = backup;
        }
      }
      const separe = separerWidgetsInconnus(document, journal);
      if (!separe) return;
      conserve = conserveDe(document as Objet, separe.inconnus);
      const etat = etatDepuisDocument(separe.document);
      if (depuisLegacy && etat) {
        // The browser's copy moves into the settings file once: nothing stored there is rewritten.
        try {
          await fichier.set(CLE_SCENES, documentAEcrire(etat, conserve));
          await fichier.save();
          dependances.stockageLocal()?.removeItem(CLE_LEGACY);
        } catch (erreur) {
          // The document read is still the user's: use it, and let the next save write it.
          journal.avertir('[Scènes] Réécriture des scènes migrées échouée :', erreur);
        }
      }
      const nombre = [...separe.inconnus.values()].reduce((n, g) => n + g.length, 0);
      if (nombre > 0) {
        const types = typesInconnus(separe.inconnus);
        journal.avertir(`[Scènes] ${nombre} widget(s) de type inconnu (${types.join(', ')}) gardé(s) sans être affiché(s)`);
        dependances.signalerWidgetsInconnus?.(nombre, types);
      }
      if (etat) appliquer(etat);
    } catch (erreur) {
      journal.avertir('[Scènes] Chargement depuis qiv-config.dat échoué, repli sur le stockage du navigateur :', erreur);
      try {
        const utilisable = documentUtilisable(lireLegacy(dependances), journal);
        const etat = utilisable && etatDepuisDocument(utilisable);
        if (etat) appliquer(etat);
      } catch {
        // nothing loaded: the initial scene stays
      }
    } finally {
      charge = true;
    }
  }

  return {
    charger,
    changement(etat) {
      if (!charge) return;
      dernier = etat;
      if (!suspendu) debounce.planifier(undefined);
    },
    async flush() {
      debounce.annuler();
      if (!charge || suspendu || !dernier) return;
      await sauver();
    },
    suspendre(valeur) {
      suspendu = valeur;
      if (valeur) debounce.annuler();
    },
    suspendu: () => suspendu,
    preparer(fonction) {
      preparation = fonction;
    },
    charge: () => charge,
    ecouter(ecouteur) {
      ecouteurs.push(ecouteur);
      return () => {
        const i = ecouteurs.indexOf(ecouteur);
        if (i >= 0) ecouteurs.splice(i, 1);
      };
    },
  };
}
