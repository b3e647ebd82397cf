// The scene tabs: highlighted scenes first, each group in store order; a private scene hides its name.
import type { Scene } from '../../features/scenes/store';

export function ordreOnglets<S extends Pick<Scene, 'miseEnAvant'>>(scenes: readonly S[]): S[] {
  return [...scenes.filter((s) => s.miseEnAvant), ...scenes.filter((s) => !s.miseEnAvant)];
}

export function texteOnglet(scene: Pick<Scene, 'nom' | 'privee'>): string {
  return scene.privee ? '•••' : scene.nom;
}

/** The name a rename ends with, or null to keep the old one. */
export function nomRenomme(saisie: string): string | null {
  const nom = saisie.trim();
  return nom === '' ? null : nom;
}
