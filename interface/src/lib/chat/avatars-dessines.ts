// The drawn avatar (an SVG picture) as chat rows show it. The web engine builds a whole document for every
// SVG image element it shows: under a busy chat, one per new row took the dashboard's web process a fifth
// of a core and kept about 100 KB a message. Each distinct picture is drawn once into a bitmap, which the
// rows show from then on; rows made before it is ready show the SVG itself. The bitmap has an object
// address, which every row showing it shares as one loaded image (a data address is decoded for each).

/** Draws an image address into a bitmap and gives that bitmap's address. */
export type Rasteriseur = (uri: string) => Promise<string>;
/** Gives back a bitmap's address once no new row will show it. */
export type Liberation = (adresse: string) => void;

export const MAX_AVATARS_DESSINES = 500;
// Twice the largest avatar a row draws at the usual font sizes, for sharp edges on a high-density screen.
const COTE_BITMAP = 128;

async function rasteriserImage(uri: string): Promise<string> {
  const image = new Image();
  image.src = uri;
  await image.decode();
  const toile = document.createElement('canvas');
  toile.width = toile.height = COTE_BITMAP;
  const contexte = toile.getContext('2d');
  if (!contexte) throw new Error('dessin 2D indisponible');
  contexte.drawImage(image, 0, 0, COTE_BITMAP, COTE_BITMAP);
  const bitmap = await new Promise<Blob | null>((fin) => toile.toBlob(fin, 'image/png'));
  if (!bitmap) throw new Error('bitmap vide');
  return URL.createObjectURL(bitmap);
}

const revoquer: Liberation = (adresse) => {
  if (adresse.startsWith('blob:')) URL.revokeObjectURL(adresse);
};

/**
 * The address a row shows for a drawn avatar: its bitmap once made, else the picture itself (and the
 * bitmap is started). A picture that cannot be drawn keeps its own address. The most recently shown
 * `max` pictures are kept.
 */
export function creerAvatarsDessines(
  rasteriser: Rasteriseur = rasteriserImage,
  max = MAX_AVATARS_DESSINES,
  liberer: Liberation = revoquer,
): (uri: string) => string {
  const prets = new Map<string, string>();
  const enCours = new Set<string>();
  const garder = (uri: string, adresse: string) => {
    prets.delete(uri);
    prets.set(uri, adresse);
    if (prets.size <= max) return;
    const [ancien, sienne] = prets.entries().next().value!;
    prets.delete(ancien);
    if (sienne !== ancien) liberer(sienne);
  };
  return (uri) => {
    const pret = prets.get(uri);
    if (pret !== undefined) {
      garder(uri, pret);
      return pret;
    }
    if (!enCours.has(uri)) {
      enCours.add(uri);
      rasteriser(uri)
        .then(
          (bitmap) => garder(uri, bitmap),
          () => garder(uri, uri),
        )
        .finally(() => enCours.delete(uri));
    }
    return uri;
  };
}
