// A key's media chosen in the soundboard card and copied into the media folder. Sounds go through the
// music import, which takes audio; pictures and videos through the media import.
import { get } from 'svelte/store';
import { invoke, open } from '../../base/hote';
import { traduire } from '../../base/textes';
import { mediasIntrouvables, type Chercher } from '../medias';
import { notifierAttention, notifierErreur, notifierSucces } from '../../base/notifications';
import {
  EXTENSIONS_PAD,
  importerMediaPad,
  obtenirNomAffichage,
  padNumeriqueStore,
  sauvegarderConfigPad,
  typeMediaPad,
  type TypeMediaPad,
} from './store';
import { nomDeFichier } from '../../base/utilitaires/fichiers';

export const TOUTES_EXTENSIONS_PAD = [...EXTENSIONS_PAD.audio, ...EXTENSIONS_PAD.video, ...EXTENSIONS_PAD.image];

async function copier(chemin: string, type: TypeMediaPad): Promise<string> {
  if (type !== 'audio') return invoke('importer_media', { cheminSource: chemin });
  const importe = await invoke('lecteur_musique_importer', { cheminSource: chemin });
  return importe.nom_unique;
}

export async function importerPourTouche(code: string, plage: number): Promise<void> {
  const choix = await open({ multiple: false, filters: [{ name: traduire('padNumerique.filtreMedias'), extensions: TOUTES_EXTENSIONS_PAD }] });
  const chemin = Array.isArray(choix) ? choix[0] : choix;
  if (!chemin) return;
  const type = typeMediaPad(chemin);
  if (!type) {
    notifierErreur(traduire('padNumerique.notifFormatNonSupporte'), 2500);
    return;
  }
  try {
    const url = await copier(chemin, type);
    importerMediaPad(code, plage, type, url, nomDeFichier(chemin));
    await sauvegarderConfigPad();
    notifierSucces(traduire('padNumerique.notifMediaImporte', { type, touche: obtenirNomAffichage(code) }), 2000);
  } catch (erreur) {
    console.error('[PadNumérique] Erreur import média:', erreur);
    notifierErreur(traduire('padNumerique.notifErreurImport', { erreur: String(erreur) }), 3000);
  }
}

/** Once at start-up: the keys whose media file is gone from the media folder, in one notification; the
 * keys keep their media (the file may come back). */
export async function signalerMediasPadIntrouvables(chercher?: Chercher): Promise<void> {
  const touches = Object.entries(get(padNumeriqueStore).touches).filter(([, t]) => t.mediaUrl);
  const absents = new Set(await mediasIntrouvables(touches.map(([, t]) => t.mediaUrl), chercher));
  const perdues = touches.filter(([, t]) => t.mediaUrl !== null && absents.has(t.mediaUrl));
  if (perdues.length === 0) return;
  const liste = perdues.map(([cle, t]) => traduire('padNumerique.toucheIntrouvable', { touche: t.nom, plage: Number(cle.split('_')[1]) + 1, nom: t.mediaNom ?? t.mediaUrl }));
  notifierAttention(traduire('padNumerique.mediasIntrouvables', { medias: liste.join(', ') }));
}
