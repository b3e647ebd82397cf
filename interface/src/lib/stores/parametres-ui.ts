// The frame's access to the settings file "qiv-config.dat": opened without automatic saving, a write
// sets the key and saves the file at once. Everything the interface preferences, the theme and the
// language read or write passes through here, so tests replace this one module.

export const FICHIER_PARAMETRES = 'qiv-config.dat';

/** The open settings file, one in-memory copy per path kept by the host. */
export interface FichierParametres {
  get(cle: string): Promise<unknown>;
  set(cle: string, valeur: unknown): Promise<void>;
  save(): Promise<void>;
}

/** Opens "qiv-config.dat" with automatic saving off. */
export async function ouvrirParametres(): Promise<FichierParametres> {
  throw new Error(`accès à ${FICHIER_PARAMETRES} indisponible : le pont vers l'hôte n'est pas branché`);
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
