// Where the overlay server serves imported media.
import { writable } from 'svelte/store';
import { invoke } from '../hote';

export const urlBaseMedias = writable<string | null>(null);

export async function chargerUrlMedias(): Promise<void> {
  try {
    urlBaseMedias.set(await invoke<string>('url_medias'));
  } catch (erreur) {
    console.warn('[Médias] Impossible de récupérer url_medias :', erreur);
    urlBaseMedias.set(null);
  }
}
