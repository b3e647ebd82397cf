// The planning's events as the mini calendar of the top bar reads them, and the day it asks the planning
// card to show.
import { writable } from 'svelte/store';

export interface EvenementPlanning {
  id: string;
  titre: string;
  /** "YYYY-MM-DD" */
  date: string;
  heureDebut: string;
  heureFin: string;
  description: string;
  image: string;
  categorie: string;
}

export const evenementsStore = writable<EvenementPlanning[]>([]);
export const dateSelectionneeStore = writable<string | null>(null);

/** Whether and how the planning shows on stream. */
export interface ConfigDiffusionPlanning {
  actif: boolean;
  modeAffichage: 'jour' | 'semaine' | 'prochain';
  position: { x: number; y: number; largeur: number; hauteur: number };
}

export const planningDiffusionConfig = writable<ConfigDiffusionPlanning>({
  actif: false,
  modeAffichage: 'jour',
  position: { x: 60, y: 60, largeur: 600, hauteur: 720 },
});

/** The planning's broadcast snapshot; the planning feature builds it, until then there is none. */
export function snapshotPlanning(): unknown {
  return null;
}
