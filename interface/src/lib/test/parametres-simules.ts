// The settings module of the page with its file replaced by an in-memory one, for store tests:
//   vi.mock('../base/parametres-ui', async (o) => (await import('../test/parametres-simules')).simuler(await o()));
// then set `banc.fichier` to the file a case starts from.
import type * as Parametres from '../base/parametres-ui';
import { ParametresMemoire } from './parametres-memoire';

export const banc = { fichier: new ParametresMemoire() };

export function simuler(vrai: typeof Parametres): typeof Parametres {
  return {
    ...vrai,
    ouvrirParametres: () => banc.fichier.ouvrir(),
    lireParametre: async (cle: string) => (await banc.fichier.ouvrir()).get(cle),
    enregistrerParametre: async (cle: string, valeur: unknown) => {
      const f = await banc.fichier.ouvrir();
      await f.set(cle, valeur);
      await f.save();
    },
  };
}
