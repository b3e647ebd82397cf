// Where a transition's video is read from: a name beginning with one "/" is a file of the page (read
// through a blob where the page is not served over http, as the dashboard's web view plays no media
// from the program's own scheme); any other name is a file of the media folder.

export interface AdresseVideo {
  url: string;
  /** Fetched and handed to the player as a blob. */
  page: boolean;
}

export function adresseVideoTransition(
  videoNom: string | null | undefined,
  protocole: string,
  urlMedia: (nom: string) => string | null,
): AdresseVideo | null {
  if (!videoNom) return null;
  if (videoNom.startsWith('/') && !videoNom.startsWith('//')) return { url: videoNom, page: !/^https?:$/.test(protocole) };
  const url = urlMedia(videoNom);
  return url ? { url, page: false } : null;
}
