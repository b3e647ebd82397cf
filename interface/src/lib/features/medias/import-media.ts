// The options panel's media import: the native file dialog, the refusal of containers the broadcast
// engine cannot decode (before anything is copied), then the core's import into the media folder.
import { invoke, message, open } from '../../base/hote';
import { traduire } from '../../base/textes';
import type { ReferenceMedia } from '../../modeles/scenes/modele';

export const EXTENSIONS_IMPORT = ['png', 'jpg', 'jpeg', 'gif', 'webp', 'mp4', 'webm', 'm4v', 'mov', 'ogv'];
export const VIDEOS_NON_DECODABLES = new Set(['mkv', 'avi', 'wmv', 'flv', 'ts', 'mpg', 'mpeg']);
const VIDEOS = new Set(['mp4', 'webm', 'm4v', 'mov', 'ogv']);

export function extension(chemin: string): string {
  const point = chemin.lastIndexOf('.');
  return point < 0 ? '' : chemin.slice(point + 1).toLowerCase();
}

export function nomDeChemin(chemin: string): string {
  return chemin.split(/[/\\]/).pop() || 'média';
}

export interface Dependances {
  ouvrir: typeof open;
  avertir: (texte: string, titre: string) => Promise<void>;
  importer: (chemin: string) => Promise<string>;
}

const dependancesHote: Dependances = {
  ouvrir: open,
  avertir: (texte, titre) => message(texte, { title: titre, kind: 'warning' }),
  importer: (chemin) => invoke('importer_media', { cheminSource: chemin }),
};

/** The path chosen in the dialog, refused with the warning box when the broadcast engine cannot decode
 * it, then copied into the media folder: its name there, or null (cancelled or refused). Throws what the
 * dialog or the copy throws. */
async function choisirEtImporter(dependances: Dependances, filtre: { name: string; extensions: string[] }): Promise<{ chemin: string; nom: string } | null> {
  const choix = await dependances.ouvrir({ multiple: false, filters: [filtre] });
  const chemin = Array.isArray(choix) ? choix[0] : choix;
  if (!chemin) return null;
  const ext = extension(chemin);
  if (VIDEOS_NON_DECODABLES.has(ext)) {
    await dependances.avertir(
      traduire('widgetOptionsPanel.formatVideoNonSupporteMsg', { ext }),
      traduire('widgetOptionsPanel.formatVideoNonSupporteTitle'),
    );
    return null;
  }
  return { chemin, nom: await dependances.importer(chemin) };
}

/** The imported media as a full reference, or null (cancelled, refused or failed). */
export async function importerMediaPanneau(dependances: Dependances = dependancesHote): Promise<ReferenceMedia | null> {
  try {
    const importe = await choisirEtImporter(dependances, { name: 'Images & Vidéos', extensions: EXTENSIONS_IMPORT });
    if (!importe) return null;
    const kind = VIDEOS.has(extension(importe.chemin)) ? 'video' : 'image';
    return { kind, cheminAbsolu: importe.nom, nomFichier: nomDeChemin(importe.chemin), boucle: true, muet: true, volume: 1 };
  } catch (erreur) {
    console.error('[WidgetOptions] Erreur import média :', erreur);
    return null;
  }
}

/** A video for the scene transitions: its name in the media folder, or null (cancelled, refused or failed). */
export async function importerVideoTransition(dependances: Dependances = dependancesHote): Promise<string | null> {
  try {
    const importe = await choisirEtImporter(dependances, { name: traduire('carteTransition.filtreVideos'), extensions: [...VIDEOS] });
    return importe?.nom ?? null;
  } catch (erreur) {
    console.error('[Transitions] Erreur import vidéo :', erreur);
    return null;
  }
}

// ---------------------------------------------------------------------------------------------------
// Sound of a video media widget.

export function sonActif(contenu: Record<string, unknown> | null): boolean {
  const volume = typeof contenu?.volume === 'number' ? contenu.volume : 1;
  return volume > 0 && contenu?.muet !== true;
}

/** Mutes a playing sound; otherwise unmutes at the current volume, or 1 when it is 0. */
export function basculeSon(contenu: Record<string, unknown> | null): { muet: boolean; volume?: number } {
  const volume = typeof contenu?.volume === 'number' ? contenu.volume : 1;
  if (sonActif(contenu)) return { muet: true };
  return { muet: false, volume: volume > 0 ? volume : 1 };
}

export function volumeDepuisCurseur(volume: number): { volume: number; muet: boolean } {
  return { volume, muet: volume === 0 };
}
