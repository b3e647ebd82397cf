// What the dashboard sends to the broadcast page (the active scene, whole), and what the broadcast page
// builds from it.
import {
  cadreParDefaut,
  creerScene,
  filtresParDefaut,
  transformationsParDefaut,
  type EtatScenes,
  type ReferenceMedia,
  type ReglagesCadre,
  type Widget,
  type Filtres,
  type Transformations,
} from './modele';
import { sceneActiveDe } from './operations';
import type { SignalTransition } from '../transitions/catalogue';

export type { SignalTransition };

export interface SnapshotDiffusion {
  fond: ReferenceMedia | null;
  widgets: Widget[];
  cadreWidget: ReglagesCadre | null;
  cadreApp: ReglagesCadre | null;
  transformationsFond: Partial<Transformations> | null;
  filtresFond: Partial<Filtres> | null;
  version: number;
  transition?: SignalTransition;
  urlMedias?: string;
}

export function snapshotDiffusion(etat: EtatScenes, transition: SignalTransition | null): SnapshotDiffusion {
  const scene = sceneActiveDe(etat);
  const snapshot: SnapshotDiffusion = {
    fond: scene?.fond ?? null,
    widgets: scene?.widgets ?? [],
    cadreWidget: scene?.cadreWidget ?? null,
    cadreApp: scene?.cadreApp ?? null,
    transformationsFond: scene?.transformationsFond ?? null,
    filtresFond: scene?.filtresFond ?? null,
    version: etat.version,
  };
  if (transition) snapshot.transition = transition;
  return snapshot;
}

const objet = (v: unknown): Record<string, unknown> => (v !== null && typeof v === 'object' ? (v as Record<string, unknown>) : {});

/** The broadcast page's state: one scene "Diffusion" holding what was received over the defaults. */
export function etatDepuisSnapshot(snapshot: Partial<SnapshotDiffusion>): EtatScenes {
  const scene = creerScene('Diffusion');
  scene.fond = snapshot.fond ?? null;
  scene.widgets = Array.isArray(snapshot.widgets) ? snapshot.widgets.map((w) => ({ ...w })) : [];
  scene.cadreWidget = { ...cadreParDefaut(), ...objet(snapshot.cadreWidget) };
  scene.cadreApp = { ...cadreParDefaut(), ...objet(snapshot.cadreApp) };
  scene.transformationsFond = { ...transformationsParDefaut(), ...objet(snapshot.transformationsFond) };
  scene.filtresFond = { ...filtresParDefaut(), ...objet(snapshot.filtresFond) };
  return { scenes: [scene], sceneActiveId: scene.id, widgetSelectionneId: null, version: snapshot.version ?? 0 };
}
