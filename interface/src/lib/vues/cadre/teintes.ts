// Tints of an accent colour written as rgba(r, g, b, a): the same colour with another alpha.
export function teinteAccent(couleur: string, alpha: number): string {
  const m = /^rgba\(\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*[\d.]+\s*\)$/.exec(couleur.trim());
  return m ? `rgba(${m[1]}, ${m[2]}, ${m[3]}, ${alpha})` : couleur;
}
