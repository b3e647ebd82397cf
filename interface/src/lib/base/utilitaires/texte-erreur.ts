// The text of any failure: a command's error text as it is (the core rejects with a string), anything
// else turned into text.
export function texteErreur(erreur: unknown): string {
  if (typeof erreur === 'string') return erreur;
  if (erreur instanceof Error) return erreur.message;
  return String(erreur);
}
