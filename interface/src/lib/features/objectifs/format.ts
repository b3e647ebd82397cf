// How a goal's title, value and target are written, the same on the dashboard, in its card and on stream.
import type { Traduction } from '../../base/textes';
import { textes } from './textes';

const { fr, en } = textes;

export function formaterValeurObjectif(valeur: unknown, type: string | undefined, unite: string | undefined = ''): string {
  const n = Number(valeur);
  const nombre = Number.isFinite(n) ? n : 0;
  if (type === 'bits') return nombre.toLocaleString('fr-FR');
  if (type === 'donation' || type === 'charity') return `${Math.round(nombre * 100) / 100} ${unite || '€'}`;
  return String(nombre);
}

/** A goal's title as shown: the name of its type in the interface's language while the streamer kept the
 * default one (in either language), else the title as typed. */
export function libelleObjectif(titre: string | undefined, type: string | undefined, t: Traduction): string {
  if (titre === undefined) return '';
  if (type && Object.hasOwn(en.objectifsTypes, type)) {
    const cle = type as keyof typeof en.objectifsTypes;
    if (titre === fr.objectifsTypes[cle] || titre === en.objectifsTypes[cle]) return t(`objectifsTypes.${cle}`);
  }
  return titre;
}
