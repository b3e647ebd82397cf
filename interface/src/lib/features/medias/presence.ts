// Whether media that a card keeps by file name are still in the program's media folder, asked of the
// overlay server that serves that folder. Only a "not found" counts as gone: a server out of reach or
// any other answer proves nothing, and nothing is reported then.
import { attendreUrlMedias, construireUrlMedia } from './store';

export type Chercher = (adresse: string, options: { method: 'HEAD' }) => Promise<{ status: number }>;

/** The names (each once, in their first order) whose file the media folder no longer holds. */
export async function mediasIntrouvables(
  noms: Iterable<string | null | undefined>,
  chercher: Chercher = (adresse, options) => fetch(adresse, options),
): Promise<string[]> {
  const base = await attendreUrlMedias();
  if (!base) return [];
  const uniques = [...new Set([...noms].filter((n): n is string => typeof n === 'string' && n !== '' && !/^https?:\/\//.test(n)))];
  const absents = await Promise.all(
    uniques.map(async (nom) => {
      const adresse = construireUrlMedia(nom, base);
      if (!adresse) return null;
      try {
        return (await chercher(adresse, { method: 'HEAD' })).status === 404 ? nom : null;
      } catch {
        return null;
      }
    }),
  );
  return absents.filter((n): n is string => n !== null);
}
