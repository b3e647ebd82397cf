// The frame's access to the settings file "qiv-config.dat": opened without automatic saving (the host
// never saves on its own), a write sets the key and saves the file at once. Everything the frame's
// stores read or write passes through here, so tests replace this one module.
//
// What goes wrong with the file is kept in `etatFichierParametres` for the dashboard to tell the
// streamer: a file the host could not use and moved aside, a load that failed, a save that failed.

import { get, writable } from 'svelte/store';
import { Magasin, type FichierMisDeCote } from './hote';

export const FICHIER_PARAMETRES = 'qiv-config.dat';

/** The open settings file, one in-memory copy per path kept by the host. */
export interface FichierParametres {
  get(cle: string): Promise<unknown>;
  set(cle: string, valeur: unknown): Promise<void>;
  /** Removes a key; true when it was there. */
  delete(cle: string): Promise<boolean>;
  save(): Promise<void>;
}

export interface EtatFichierParametres {
  /** The file could not be used: the host moved it aside and the settings start from their defaults. */
  misDeCote: FichierMisDeCote | null;
  /** The file could not be opened at all (the host's text): nothing set this session is kept. */
  chargementEchoue: string | null;
  /** The last save failed (the host's text); null again once a save works. */
  sauvegardeEchouee: string | null;
}

export const etatFichierParametres = writable<EtatFichierParametres>({ misDeCote: null, chargementEchoue: null, sauvegardeEchouee: null });

const texte = (erreur: unknown) => (erreur instanceof Error ? erreur.message : String(erreur));

function noter<K extends keyof EtatFichierParametres>(cle: K, valeur: EtatFichierParametres[K]): void {
  const actuel = get(etatFichierParametres)[cle];
  if (actuel === valeur || (actuel !== null && valeur !== null && JSON.stringify(actuel) === JSON.stringify(valeur))) return;
  etatFichierParametres.update((e) => ({ ...e, [cle]: valeur }));
}

/** Opens "qiv-config.dat" with automatic saving off. */
export async function ouvrirParametres(): Promise<FichierParametres> {
  let magasin: Magasin;
  try {
    magasin = await Magasin.charger(FICHIER_PARAMETRES);
  } catch (erreur) {
    noter('chargementEchoue', texte(erreur));
    throw erreur;
  }
  if (magasin.misDeCote) noter('misDeCote', magasin.misDeCote);
  return {
    get: (cle) => magasin.get(cle),
    set: (cle, valeur) => magasin.set(cle, valeur),
    delete: (cle) => magasin.delete(cle),
    async save() {
      try {
        await magasin.save();
      } catch (erreur) {
        noter('sauvegardeEchouee', texte(erreur));
        throw erreur;
      }
      noter('sauvegardeEchouee', null);
    },
  };
}

export async function lireParametre(cle: string): Promise<unknown> {
  const fichier = await ouvrirParametres();
  return fichier.get(cle);
}

/** Sets one key and saves the whole file. */
export async function enregistrerParametre(cle: string, valeur: unknown): Promise<void> {
  const fichier = await ouvrirParametres();
  await fichier.set(cle, valeur);
  await fichier.save();
}
