// Pictures for people who have none (or whose picture fails to load): their initial on a disc whose
// colour comes from their name, so one viewer keeps one colour.

export function couleurDepuisNom(nom: string | null | undefined): string {
  if (!nom) return 'hsl(0, 0%, 70%)';
  let hash = 0;
  for (let i = 0; i < nom.length; i++) hash = (Math.imul(hash, 31) + nom.charCodeAt(i)) | 0;
  return `hsl(${Math.abs(hash) % 360}, 70%, 60%)`;
}

const echapper = (texte: string) =>
  texte.replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' })[c]!);

export function avatarInitiale(nom: string, couleur?: string): string {
  const initiale = nom ? [...nom][0].toUpperCase() : '?';
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">` +
    `<circle cx="32" cy="32" r="32" fill="${echapper(couleur ?? couleurDepuisNom(nom))}"/>` +
    `<text x="32" y="32" dy=".35em" text-anchor="middle" fill="#fff" font-family="sans-serif" font-weight="bold" font-size="32">${echapper(initiale)}</text></svg>`;
  return `data:image/svg+xml,${encodeURIComponent(svg)}`;
}
