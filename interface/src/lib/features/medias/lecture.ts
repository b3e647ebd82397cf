// The mini player's arithmetic: the time formats, the file key under which an A-B loop is remembered,
// and which loop is in force.

export interface BoucleAB {
  debut: number;
  fin: number;
}

const deux = (n: number) => String(n).padStart(2, '0');

/** m:ss, or h:mm:ss from one hour on; "0:00" for anything that is not a time. */
export function formaterTemps(secondes: number): string {
  if (!Number.isFinite(secondes) || secondes < 0) return '0:00';
  const s = Math.floor(secondes);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  return h > 0 ? `${h}:${deux(m)}:${deux(s % 60)}` : `${m}:${deux(s % 60)}`;
}

/** hh:mm:ss always; "00:00:00" for anything that is not a time. */
export function formaterTempsLong(secondes: number): string {
  if (!Number.isFinite(secondes) || secondes < 0) return '00:00:00';
  const s = Math.floor(secondes);
  return `${deux(Math.floor(s / 3600))}:${deux(Math.floor((s % 3600) / 60))}:${deux(s % 60)}`;
}

/** The last segment of the address, without its query. */
export function cleFichier(adresse: string): string {
  const sansRequete = adresse.split('?')[0];
  const segments = sansRequete.split(/[/\\]/);
  return segments[segments.length - 1] ?? '';
}

export function boucleEnVigueur(
  locale: { actif: boolean; a: number | null; b: number | null },
  propriete: BoucleAB | null,
  stockee: BoucleAB | undefined,
): BoucleAB | null {
  if (locale.actif && locale.a !== null && locale.b !== null) return { debut: locale.a, fin: locale.b };
  return propriete ?? stockee ?? null;
}

/** Where playback goes at a time update: the loop's start once its end is reached. */
export function tempsApresMiseAJour(courant: number, boucle: BoucleAB | null): number | null {
  if (!boucle || typeof boucle.fin !== 'number' || !Number.isFinite(boucle.fin)) return null;
  return courant >= boucle.fin ? boucle.debut : null;
}
