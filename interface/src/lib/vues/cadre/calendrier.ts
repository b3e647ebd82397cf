// The mini calendar of the clock panel: the days of one month, Monday first, with empty cells before
// the 1st and none after the last day.
export interface JourCalendrier {
  jour: number;
  /** "YYYY-MM-DD" */
  cle: string;
}

const deux = (n: number) => String(n).padStart(2, '0');

export function cleDate(annee: number, mois: number, jour: number): string {
  return `${String(annee).padStart(4, '0')}-${deux(mois + 1)}-${deux(jour)}`;
}

/** `mois` counted from 0, as Date does. */
export function grilleMois(annee: number, mois: number): { videsAvant: number; jours: JourCalendrier[] } {
  const premier = new Date(annee, mois, 1).getDay();
  const nombre = new Date(annee, mois + 1, 0).getDate();
  return {
    videsAvant: (premier + 6) % 7,
    jours: Array.from({ length: nombre }, (_, i) => ({ jour: i + 1, cle: cleDate(annee, mois, i + 1) })),
  };
}

export function joursAvecEvenements(evenements: readonly { date: string }[]): Set<string> {
  return new Set(evenements.map((e) => e.date));
}

/** "Décembre 2026": the month in full and the year in the locale, each word capitalised. */
export function titreMois(moment: Date, locale: string): string {
  return moment
    .toLocaleDateString(locale, { month: 'long', year: 'numeric' })
    .replace(/(^|\s)(\p{Ll})/gu, (_, espace: string, lettre: string) => espace + lettre.toUpperCase());
}
