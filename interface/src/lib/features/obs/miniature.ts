// The address of a thumbnail from OBS: a data URL is used as it is, anything else is taken as Base64 PNG
// data. It only ever goes into an <img src>; an empty one gives null (the cell shows its placeholder).
export function adresseMiniature(miniature: string | null | undefined): string | null {
  if (!miniature) return null;
  return miniature.startsWith('data:') ? miniature : `data:image/png;base64,${miniature}`;
}
