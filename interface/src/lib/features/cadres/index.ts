// Frames, as the canvas, the widget shell, the gallery and the broadcast overlays reach them: the
// catalogue, the clip shape a frame gives a box of a size, and the frame overlay drawn around it.
import type { ReglagesCadre } from '../../modeles/scenes/modele';
import { decoupeCadre } from '../../modeles/cadres/dessin';

export { default as CadreSvg } from './CadreSvg.svelte';
export {
  CATALOGUE_CADRES,
  CATEGORIES_CADRES,
  couleurPastille,
  entreeCadre,
  personnalisable,
  resoudreStyle,
  type EntreeCadre,
  type VarianteCadre,
} from '../../modeles/cadres/catalogue';
export { decoupeCadre, markupCadre, type ProprietesCadre } from '../../modeles/cadres/dessin';

/** A frame is drawn only while active with a stroke (4 when the setting has none, as drawn). */
export function cadreActif(cadre: Partial<ReglagesCadre> | null | undefined): cadre is ReglagesCadre {
  return !!cadre && cadre.actif === true && (cadre.strokeWidth ?? 4) > 0;
}

/** The CSS clip-path the frame gives a box of this size, or null for none. */
export function formeDecoupe(cadre: Partial<ReglagesCadre>, largeur: number, hauteur: number): string | null {
  return decoupeCadre(cadre.style, cadre.variante, largeur, hauteur, cadre.strokeWidth);
}

