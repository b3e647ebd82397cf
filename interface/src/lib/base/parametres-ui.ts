// The frame's access to the settings file "qiv-config.dat": opened without automatic saving (the host
// never saves on its own), a write sets the key and saves the file at once. Everything the frame's
// stores read or write passes through here, so tests replace this one module.

import { Magasin } from './hote';

export const FICHIER_PARAMETRES = 'qiv-config.dat';

/** The open settings file, one in-memory copy per path kept by the host. */
export interface FichierParametres {
  get(cle: string): Promise<unknown>;
  set(cle: string, valeur: unknown): Promise<void>;
  /** Removes a key; true when it was there. */
  delete(cle: string): Promise<boolean>;
  save(): Promise<void>;
}

/** Opens "qiv-config.dat" with automatic saving off. */
export function ouvrirParametres(): Promise<FichierParametres> {
  return Magasin.charger(FICHIER_PARAMETRES);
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
