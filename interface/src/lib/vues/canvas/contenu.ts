// What a widget shows of its own, apart from the frame and effects the streamer gives it.
import type { Widget } from '../../modeles/scenes/modele';

const TYPES_AVEC_RENDU = new Set(['chat', 'input_viewer', 'speedrun', 'camera']);

/** An empty widget, or a media widget without its file: the dashboard shows a placeholder in it, the
 * broadcast page nothing at all. */
export function sansContenu(w: Pick<Widget, 'type' | 'contenu'>): boolean {
  if (w.type === 'media') return !(w.contenu as { cheminAbsolu?: unknown } | null)?.cheminAbsolu;
  return !TYPES_AVEC_RENDU.has(w.type);
}
