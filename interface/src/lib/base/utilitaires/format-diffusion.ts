// Texts the overlays put on stream.

/** The countdown: m:ss, or h:mm:ss from one hour; "0:00" for a negative or non-finite value. */
export function formaterTemps(secondes: number): string {
  if (typeof secondes !== 'number' || !Number.isFinite(secondes) || secondes < 0) return '0:00';
  const t = Math.floor(secondes);
  const h = Math.floor(t / 3600);
  const m = Math.floor((t % 3600) / 60);
  const s = String(t % 60).padStart(2, '0');
  return h > 0 ? `${h}:${String(m).padStart(2, '0')}:${s}` : `${m}:${s}`;
}

/** Only the first "{pseudo}" is the viewer's name; a second one stays as written. */
export function remplacerPseudo(modele: string, pseudo: string): string {
  return modele.replace('{pseudo}', () => pseudo);
}
