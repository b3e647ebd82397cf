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
