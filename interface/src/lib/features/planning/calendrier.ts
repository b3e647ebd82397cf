// The planning card's calendar arithmetic: weeks from Monday, the week grid's rows and heights, and the
// French names the card shows in both languages.
import { ajouterJours, cleDate, minutesDepuisHeure, type EvenementPlanning } from './store';

export const MOIS = ['Janvier', 'Février', 'Mars', 'Avril', 'Mai', 'Juin', 'Juillet', 'Août', 'Septembre', 'Octobre', 'Novembre', 'Décembre'];
export const JOURS = ['Lundi', 'Mardi', 'Mercredi', 'Jeudi', 'Vendredi', 'Samedi', 'Dimanche'];
export const JOURS_COURTS = ['Lun', 'Mar', 'Mer', 'Jeu', 'Ven', 'Sam', 'Dim'];
export const PREMIERE_LIGNE = 360;
export const DERNIERE_LIGNE = 1410;
export const PIXELS_PAR_30_MIN = 52;

/** Monday of the date's week (a Sunday belongs to the week that began six days earlier). */
export function lundiDe(date: Date): Date {
  return ajouterJours(date, -((date.getDay() + 6) % 7));
}

export const semaineDe = (date: Date) => Array.from({ length: 7 }, (_, i) => ajouterJours(lundiDe(date), i));

/** Slot starts from 06:00 to 23:30 (23:00 with one-hour slots). */
export function lignes(creneau: number): number[] {
  const debuts: number[] = [];
  for (let m = PREMIERE_LIGNE; m <= DERNIERE_LIGNE; m += creneau) debuts.push(m);
  return debuts;
}

export const hauteurLigne = (creneau: number) => Math.round((creneau * PIXELS_PAR_30_MIN) / 30);

export function hauteurEvenement(e: EvenementPlanning): number {
  const debut = minutesDepuisHeure(e.heureDebut) ?? 0;
  const fin = minutesDepuisHeure(e.heureFin) ?? debut;
  return Math.round((Math.max(30, fin - debut) * PIXELS_PAR_30_MIN) / 30);
}

/** The events drawn in one cell: dated that day and starting exactly at the slot's start. */
export function evenementsDeCellule(evenements: readonly EvenementPlanning[], date: string, debut: number): EvenementPlanning[] {
  return evenements.filter((e) => e.date === date && minutesDepuisHeure(e.heureDebut) === debut);
}

export const dureeMinutes = (e: EvenementPlanning) => (minutesDepuisHeure(e.heureFin) ?? 0) - (minutesDepuisHeure(e.heureDebut) ?? 0);

export function titrePeriode(vue: string, date: Date): string {
  if (vue === 'semaine') {
    const [lundi, dimanche] = [lundiDe(date), ajouterJours(lundiDe(date), 6)];
    return `${lundi.getDate()} ${MOIS[lundi.getMonth()]} – ${dimanche.getDate()} ${MOIS[dimanche.getMonth()]} ${dimanche.getFullYear()}`;
  }
  if (vue === 'mois') return `${MOIS[date.getMonth()]} ${date.getFullYear()}`;
  return `${date.getDate()} ${MOIS[date.getMonth()]} ${date.getFullYear()}`;
}

/** The cells of a month view: empty ones before the 1st (from Monday), then one per day. */
export function cellulesMois(date: Date): (Date | null)[] {
  const premier = new Date(date.getFullYear(), date.getMonth(), 1);
  const jours = new Date(date.getFullYear(), date.getMonth() + 1, 0).getDate();
  return [...Array((premier.getDay() + 6) % 7).fill(null), ...Array.from({ length: jours }, (_, i) => new Date(date.getFullYear(), date.getMonth(), i + 1))];
}

export const dateFrancaise = (cle: string) => cle.split('-').reverse().join('/');
export { cleDate };
