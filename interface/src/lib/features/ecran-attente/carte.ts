// What the waiting-screen card does beyond drawing: the duration fields, the background video import, and
// the start-up word about a background video whose file is gone.
import { get } from 'svelte/store';
import { invoke, message, open } from '../../base/hote';
import { traduire } from '../../base/textes';
import { mediasIntrouvables, type Chercher } from '../medias';
import { ecranAttenteStore, mettreAJourConfigEcranAttente } from './store';
import { notifierAttention, notifierErreur, notifierSucces } from '../../base/notifications';
import { extensionDe, nomDeFichier } from '../../base/utilitaires/fichiers';

export const EXTENSIONS_VIDEO_ECRAN_ATTENTE = ['mp4', 'webm', 'm4v', 'mov', 'ogv'] as const;
/** Formats the broadcast window's and OBS's web engine cannot decode: the video would stay black. */
export const EXTENSIONS_VIDEO_REFUSEES = ['mkv', 'avi', 'wmv', 'flv', 'ts', 'mpg', 'mpeg'] as const;

export const PRESETS_DUREE: readonly { libelle: string; secondes: number }[] = [
  { libelle: '10s', secondes: 10 },
  { libelle: '30s', secondes: 30 },
  { libelle: '1min', secondes: 60 },
  { libelle: '5min', secondes: 300 },
  { libelle: '10min', secondes: 600 },
];

const entier = (texte: string): number => {
  const n = parseInt(texte, 10);
  return Number.isNaN(n) ? 0 : n;
};

/** Typed minutes are not capped (the field's 180 is only the arrows' range); the seconds stay. */
export function dureeDepuisMinutes(saisie: string, duree: number): number {
  return Math.max(0, entier(saisie)) * 60 + (duree % 60);
}

export function dureeDepuisSecondes(saisie: string, duree: number): number {
  return Math.floor(duree / 60) * 60 + Math.min(59, Math.max(0, entier(saisie)));
}

/** Asks for a video, explains a refused format, imports the chosen file as the screen's background. */
export async function importerVideoEcranAttente(): Promise<void> {
  const choix = await open({
    multiple: false,
    filters: [{ name: traduire('ecranAttente.filtreVideos'), extensions: [...EXTENSIONS_VIDEO_ECRAN_ATTENTE] }],
  });
  const chemin = Array.isArray(choix) ? choix[0] : choix;
  if (!chemin) return;
  const ext = extensionDe(chemin);
  if ((EXTENSIONS_VIDEO_REFUSEES as readonly string[]).includes(ext)) {
    await message(traduire('ecranAttente.erreurFormat', { ext }), { title: traduire('ecranAttente.formatVideoNonSupporte'), kind: 'warning' });
    return;
  }
  try {
    const url = await invoke('importer_media', { cheminSource: chemin });
    mettreAJourConfigEcranAttente({ mediaData: { type: 'video', url, nom: nomDeFichier(chemin) }, fondAnime: false });
    notifierSucces(traduire('ecranAttente.notifVideoImportee'), 2000);
  } catch (erreur) {
    console.error("[Écran d'attente] Erreur import vidéo :", erreur);
    notifierErreur(traduire('ecranAttente.notifImportEchoue'), 3000);
  }
}

/** Once at start-up: the background video, when its file is gone from the media folder (the choice stays). */
export async function signalerVideoIntrouvable(chercher?: Chercher): Promise<void> {
  const media = get(ecranAttenteStore).configuration.mediaData;
  if (!media?.url) return;
  if ((await mediasIntrouvables([media.url], chercher)).length === 0) return;
  notifierAttention(traduire('ecranAttente.videoIntrouvable', { nom: media.nom || media.url }));
}
