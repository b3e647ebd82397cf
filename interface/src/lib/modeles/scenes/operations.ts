// Every change of the scenes as a pure function of the state. Records are copied on change, never
// mutated, and unchanged widgets stay the same objects, so subscribers compare by identity. Each
// operation bumps `version` (the broadcast page compares it), except selecting and deselecting a widget
// and the few unknown-id cases named below.
import {
  creerScene,
  creerWidget,
  genererIdScene,
  genererIdWidget,
  renumeroter,
  type EtatScenes,
  type ReferenceMedia,
  type Scene,
  type Widget,
} from './modele';

const suivant = (etat: EtatScenes, champs: Partial<EtatScenes>): EtatScenes => ({
  ...etat,
  ...champs,
  version: etat.version + 1,
});

export function etatInitial(): EtatScenes {
  const scene = creerScene('Scène 1');
  return { scenes: [scene], sceneActiveId: scene.id, widgetSelectionneId: null, version: 0 };
}

export function sceneActiveDe(etat: EtatScenes): Scene | null {
  return etat.scenes.find((s) => s.id === etat.sceneActiveId) ?? null;
}

// ---------------------------------------------------------------------------------------------------
// Scenes.

export function apresCreation(etat: EtatScenes, nom?: string): EtatScenes {
  const scene = creerScene(nom ?? `Scène ${etat.scenes.length + 1}`);
  return suivant(etat, { scenes: [...etat.scenes, scene], sceneActiveId: scene.id, widgetSelectionneId: null });
}

export function apresSuppression(etat: EtatScenes, id: string): EtatScenes {
  const scenes = etat.scenes.filter((s) => s.id !== id);
  if (scenes.length === 0) {
    const seule = creerScene('Scène 1');
    return suivant(etat, { scenes: [seule], sceneActiveId: seule.id, widgetSelectionneId: null });
  }
  const active = scenes.some((s) => s.id === etat.sceneActiveId) ? etat.sceneActiveId : scenes[0].id;
  return suivant(etat, { scenes, sceneActiveId: active, widgetSelectionneId: null });
}

/** One scene changed by a function of it, active or not (an unknown id only bumps the version). */
export function avecScene(etat: EtatScenes, id: string, changer: (s: Scene) => Scene): EtatScenes {
  return suivant(etat, { scenes: etat.scenes.map((s) => (s.id === id ? changer(s) : s)) });
}

export const apresRenommage = (etat: EtatScenes, id: string, nom: string) => avecScene(etat, id, (s) => ({ ...s, nom }));
export const apresBasculePrivee = (etat: EtatScenes, id: string) => avecScene(etat, id, (s) => ({ ...s, privee: !s.privee }));
export const apresBasculeMiseEnAvant = (etat: EtatScenes, id: string) =>
  avecScene(etat, id, (s) => ({ ...s, miseEnAvant: !s.miseEnAvant }));

/** An unknown id changes nothing; the active one still clears the selection and bumps the version. */
export function apresSelection(etat: EtatScenes, id: string): EtatScenes {
  if (!etat.scenes.some((s) => s.id === id)) return etat;
  return suivant(etat, { sceneActiveId: id, widgetSelectionneId: null });
}

export function apresDuplication(etat: EtatScenes, id: string): EtatScenes {
  const index = etat.scenes.findIndex((s) => s.id === id);
  if (index < 0) return etat;
  const source = etat.scenes[index];
  const copie: Scene = {
    ...structuredClone(source),
    id: genererIdScene(),
    nom: `${source.nom} (copie)`,
    widgets: source.widgets.map((w) => ({ ...structuredClone(w), id: genererIdWidget() })),
  };
  const scenes = [...etat.scenes.slice(0, index + 1), copie, ...etat.scenes.slice(index + 1)];
  return suivant(etat, { scenes, sceneActiveId: copie.id, widgetSelectionneId: null });
}

type EnregistrementScene = 'cadreWidget' | 'cadreApp' | 'transformationsFond' | 'filtresFond';

/** Merges fields into one record of the active scene. */
export function apresFusionScene(etat: EtatScenes, cle: EnregistrementScene, champs: object): EtatScenes {
  return avecScene(etat, etat.sceneActiveId, (s) => ({ ...s, [cle]: { ...(s[cle] ?? {}), ...champs } }));
}

export const apresBasculeScanlinesFond = (etat: EtatScenes) =>
  avecScene(etat, etat.sceneActiveId, (s) => ({ ...s, scanlinesFond: !s.scanlinesFond }));

export const apresFond = (etat: EtatScenes, fond: ReferenceMedia | null) =>
  avecScene(etat, etat.sceneActiveId, (s) => ({ ...s, fond }));

// ---------------------------------------------------------------------------------------------------
// Widgets of the active scene. Without an active scene nothing changes; otherwise the scene gets the new
// list and the version grows, also when no widget matched the id.

export function avecWidgets(etat: EtatScenes, changer: (widgets: Widget[]) => Widget[]): EtatScenes {
  if (!sceneActiveDe(etat)) return etat;
  return avecScene(etat, etat.sceneActiveId, (s) => ({ ...s, widgets: changer(s.widgets) }));
}

function avecWidget(etat: EtatScenes, id: string, changer: (w: Widget) => Widget): EtatScenes {
  return avecWidgets(etat, (widgets) => widgets.map((w) => (w.id === id ? changer(w) : w)));
}

export function apresAjoutWidget(etat: EtatScenes, type: string, options: Partial<Widget> = {}): EtatScenes {
  return avecWidgets(etat, (widgets) => {
    const max = widgets.reduce((m, w) => Math.max(m, w.zIndex ?? 0), 0);
    return renumeroter([...widgets, creerWidget(type, { zIndex: max + 1, ...options })]);
  });
}

export function apresSuppressionWidget(etat: EtatScenes, id: string): EtatScenes {
  const suite = avecWidgets(etat, (widgets) => renumeroter(widgets.filter((w) => w.id !== id)));
  return suite !== etat && etat.widgetSelectionneId === id ? { ...suite, widgetSelectionneId: null } : suite;
}

export const apresDeplacement = (etat: EtatScenes, id: string, x: number, y: number) =>
  avecWidget(etat, id, (w) => (w.x === x && w.y === y ? w : { ...w, x, y }));

export const apresRedimensionnement = (etat: EtatScenes, id: string, largeur: number, hauteur: number) =>
  avecWidget(etat, id, (w) => (w.largeur === largeur && w.hauteur === hauteur ? w : { ...w, largeur, hauteur }));

const zIndices = (widgets: readonly Widget[]) => widgets.map((w) => w.zIndex ?? 0);

export const apresPremierPlan = (etat: EtatScenes, id: string) =>
  avecWidgets(etat, (widgets) =>
    renumeroter(widgets.map((w) => (w.id === id ? { ...w, zIndex: Math.max(0, ...zIndices(widgets)) + 1 } : w))),
  );

export const apresArrierePlan = (etat: EtatScenes, id: string) =>
  avecWidgets(etat, (widgets) =>
    renumeroter(widgets.map((w) => (w.id === id ? { ...w, zIndex: Math.min(0, ...zIndices(widgets)) - 1 } : w))),
  );

type Drapeau = 'verrouille' | 'trouObs' | 'modeFlottant' | 'scanlines';

export const apresBascule = (etat: EtatScenes, id: string, drapeau: Drapeau) =>
  avecWidget(etat, id, (w) => ({ ...w, [drapeau]: !w[drapeau] }));

export const apresTitre = (etat: EtatScenes, id: string, titre: string) => avecWidget(etat, id, (w) => ({ ...w, titre }));

export const apresVidage = (etat: EtatScenes, id: string) =>
  avecWidget(etat, id, (w) => ({ ...w, type: 'vide', contenu: null, titre: 'Widget' }));

export const apresMiseAJourWidget = (etat: EtatScenes, id: string, champs: Partial<Widget>) =>
  avecWidget(etat, id, (w) => ({ ...w, ...champs }));

type EnregistrementWidget = 'contenu' | 'transformations' | 'filtres' | 'bordure' | 'ombre';

export const apresFusionWidget = (etat: EtatScenes, id: string, cle: EnregistrementWidget, champs: object) =>
  avecWidget(etat, id, (w) => ({ ...w, [cle]: { ...((w[cle] as object | null | undefined) ?? {}), ...champs } }));

export const apresModeFusion = (etat: EtatScenes, id: string, modeFusion: string) =>
  avecWidget(etat, id, (w) => ({ ...w, modeFusion }));

export const apresViderTous = (etat: EtatScenes) => avecWidgets(etat, () => []);

export const apresSelectionWidget = (etat: EtatScenes, id: string | null): EtatScenes =>
  etat.widgetSelectionneId === id ? etat : { ...etat, widgetSelectionneId: id };
