// Addresses that outside data (chat, viewer commands, Twitch) may put on stream: a web address (http or
// https) as it is, or the name of a file of the media folder under the media base. Anything else
// (javascript:, data:, file:, a path that climbs out of the media folder) gives no address.
import { construireUrlMedia } from './store';

export function adresseWeb(valeur: unknown): string | null {
  if (typeof valeur !== 'string') return null;
  try {
    const url = new URL(valeur);
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : null;
  } catch {
    return null;
  }
}

const NOM_FICHIER = /^[^/\\?#:]+$/;

/** A media-folder name or a web address, turned into the address the page loads. */
export function adresseMediaSure(nom: unknown, base: string | null | undefined): string | null {
  if (typeof nom !== 'string' || !nom) return null;
  if (nom.startsWith('http://') || nom.startsWith('https://')) return adresseWeb(nom);
  if (!NOM_FICHIER.test(nom) || nom === '.' || nom === '..') return null;
  return construireUrlMedia(nom, base);
}

/** A picture that fails to load leaves its place empty (no broken-picture sign on stream). */
export function cacherSiEchec(e: Event): void {
  (e.currentTarget as HTMLElement).style.visibility = 'hidden';
}
export function montrerSiCharge(e: Event): void {
  (e.currentTarget as HTMLElement).style.visibility = '';
}
