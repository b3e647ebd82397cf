// Frames, as the canvas and the widget shell reach them: the clip shape a frame gives a box of a size,
// and the frame overlay drawn around it. The frames feature fills these in; until then a frame clips
// nothing and draws nothing.
import type { ReglagesCadre } from '../scenes/modele';

export { default as CadreSvg } from './CadreSvg.svelte';

/** A frame is drawn only while active with a stroke. */
export function cadreActif(cadre: ReglagesCadre | null | undefined): cadre is ReglagesCadre {
  return !!cadre && cadre.actif === true && cadre.strokeWidth > 0;
}

/** The CSS clip-path the frame gives a box of this size, or null for none. */
export function formeDecoupe(_cadre: ReglagesCadre, _largeur: number, _hauteur: number): string | null {
  return null;
}

// Interim lookup until the frames catalogue lands here with its full entries: only these frames take the
// two colours of the frame setting.
const CADRES_PERSONNALISABLES = new Set(['arrondis', 'carre', 'automnal']);

/** Whether the frame of this style uses the setting's own colours (false for an unknown style). */
export function personnalisable(idStyle: string): boolean {
  return CADRES_PERSONNALISABLES.has(idStyle);
}
