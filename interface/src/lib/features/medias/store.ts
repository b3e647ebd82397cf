// Where the overlay server serves imported media, and the address of one media file under it.
import { get, writable } from 'svelte/store';
import { invoke } from '../../base/hote';

export const urlBaseMedias = writable<string | null>(null);

let chargement: Promise<void> | null = null;

export function chargerUrlMedias(): Promise<void> {
  chargement = (async () => {
    try {
      const url = await invoke('url_medias');
      console.log('[Médias] url_medias reçu :', url);
      urlBaseMedias.set(url ?? null);
    } catch (erreur) {
      console.error('[Médias] Impossible de récupérer url_medias :', erreur);
      urlBaseMedias.set(null);
    }
  })();
  return chargement;
}

/** The media base once the start-up asked for it (null when it could not be had, or was never asked). */
export async function attendreUrlMedias(): Promise<string | null> {
  if (chargement) await chargement;
  return get(urlBaseMedias);
}

/** A full http(s) address stays as it is; a file name needs the base. */
export function construireUrlMedia(nom: string | null | undefined, base: string | null | undefined): string | null {
  if (!nom) return null;
  if (nom.startsWith('http://') || nom.startsWith('https://')) return nom;
  return base ? `${base}/${nom}` : null;
}
