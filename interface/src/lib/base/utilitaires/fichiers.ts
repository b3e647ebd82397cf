// Names of files the user picked, as the dialogs give them (either kind of separator).

/** The last part of the path. */
export function nomDeFichier(chemin: string): string {
  return chemin.split(/[\\/]/).pop() ?? chemin;
}

/** The lower-cased extension, "" when the name has none (or is only a dot name like ".mp4"). */
export function extensionDe(chemin: string): string {
  const nom = nomDeFichier(chemin);
  const point = nom.lastIndexOf('.');
  return point > 0 ? nom.slice(point + 1).toLowerCase() : '';
}
