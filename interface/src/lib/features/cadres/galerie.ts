// The frames gallery's choices: which frames the grid shows, the values shown for a setting that lacks
// some, and the fields each click writes into the frame setting.
import type { ReglagesCadre } from '../../modeles/scenes/modele';
import { CATALOGUE_CADRES, type EntreeCadre } from '../../modeles/cadres/catalogue';

export const TOUTES_CATEGORIES = 'tous';

/** The frames of a category (or all) whose name or id holds the search, ignoring case and spaces around. */
export function cadresFiltres(categorie: string, recherche: string): EntreeCadre[] {
  const texte = recherche.trim().toLowerCase();
  return CATALOGUE_CADRES.filter(
    (c) =>
      (categorie === TOUTES_CATEGORIES || c.categorie === categorie) &&
      (texte === '' || c.nom.toLowerCase().includes(texte) || c.id.toLowerCase().includes(texte)),
  );
}

/** The setting as shown, with the gallery's defaults for what it lacks. */
export function reglagesAffiches(cadre: Partial<ReglagesCadre> | null | undefined): ReglagesCadre {
  const c = cadre ?? {};
  return {
    style: typeof c.style === 'string' ? c.style : 'carre',
    variante: typeof c.variante === 'string' ? c.variante : null,
    couleur: typeof c.couleur === 'string' ? c.couleur : '#ffffff',
    couleurFin: typeof c.couleurFin === 'string' ? c.couleurFin : '#000000',
    strokeWidth: typeof c.strokeWidth === 'number' ? c.strokeWidth : 4,
    degrade: c.degrade === true,
    actif: c.actif === true,
    animationBordure: c.animationBordure === true,
  };
}

/** A click on a frame: that frame with its first variant, switched on. */
export function choixCadre(entree: EntreeCadre): Partial<ReglagesCadre> {
  return { style: entree.id, variante: entree.variantes?.[0]?.id ?? null, actif: true };
}

/** A click on a swatch: that frame in that variant, switched on. */
export function choixVariante(entree: EntreeCadre, variante: string): Partial<ReglagesCadre> {
  return { style: entree.id, variante, actif: true };
}

/** The thickness slider's value, kept within 1..20. */
export function epaisseurBornee(valeur: number): number {
  return Number.isFinite(valeur) ? Math.min(20, Math.max(1, Math.round(valeur))) : 4;
}
