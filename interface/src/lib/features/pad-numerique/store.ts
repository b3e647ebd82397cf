// The numeric-keypad soundboard: on or off, the bank in use (0..2) and what each key holds per bank,
// under "<key code>_<bank>". A sound plays in the dashboard; a picture or a video goes on stream for the
// key's own duration, replacing whatever another key put there. Saved whole under "pad-numerique-config".
import { get, writable } from 'svelte/store';
import { construireUrlMedia, urlBaseMedias } from '../medias';
import type { MediaPad } from '../diffusion';
import { ouvrirParametres } from '../../base/parametres-ui';
import { extensionDe } from '../../base/utilitaires/fichiers';

export const CLE_CONFIG_PAD = 'pad-numerique-config';
export const NOMBRE_PLAGES = 3;
export const DUREE_PAD_DEFAUT = 5;

export type TypeMediaPad = 'audio' | 'video' | 'image';

export interface TouchePad {
  nom: string;
  mediaType: TypeMediaPad | null;
  mediaUrl: string | null;
  mediaNom: string | null;
  actif: boolean;
  duree: number;
  volume: number;
  bounce: boolean;
  zoom: boolean;
}

export interface EtatPadNumerique {
  actif: boolean;
  plageActuelle: number;
  touches: Record<string, TouchePad>;
}

export const DISPOSITION_PAD: readonly (readonly string[])[] = [
  ['Numpad7', 'Numpad8', 'Numpad9', 'NumpadDivide'],
  ['Numpad4', 'Numpad5', 'Numpad6', 'NumpadMultiply'],
  ['Numpad1', 'Numpad2', 'Numpad3', 'NumpadSubtract'],
  ['Numpad0', 'NumpadDecimal', 'NumpadEnter', 'NumpadAdd'],
];
export const TOUCHES_RESERVEES: Readonly<Record<string, 'suivante' | 'precedente'>> = {
  NumpadAdd: 'suivante',
  NumpadSubtract: 'precedente',
};
export const CODES_TOUCHES_ASSIGNABLES: readonly string[] = [
  ...Array.from({ length: 10 }, (_, i) => `Numpad${i}`),
  'NumpadDecimal',
  'NumpadEnter',
  'NumpadMultiply',
  'NumpadDivide',
];
export const NOMS_AFFICHAGE: Readonly<Record<string, string>> = {
  ...Object.fromEntries(Array.from({ length: 10 }, (_, i) => [`Numpad${i}`, String(i)])),
  NumpadDecimal: '.',
  NumpadEnter: '↵',
  NumpadAdd: '+',
  NumpadSubtract: '-',
  NumpadMultiply: '×',
  NumpadDivide: '÷',
};

/** Files the card takes, by kind. svg and bmp are not offered: the media import refuses them. */
export const EXTENSIONS_PAD: Readonly<Record<TypeMediaPad, readonly string[]>> = {
  audio: ['mp3', 'wav', 'ogg', 'flac', 'm4a', 'aac'],
  video: ['mp4', 'webm', 'm4v', 'mov', 'ogv'],
  image: ['png', 'jpg', 'jpeg', 'gif', 'webp'],
};

export const cleTouche = (code: string, plage: number) => `${code}_${plage}`;

export function obtenirNomAffichage(code: string): string {
  return NOMS_AFFICHAGE[code] ?? code.replace('Numpad', '');
}

export const toucheVide = (code: string): TouchePad => ({
  nom: obtenirNomAffichage(code),
  mediaType: null,
  mediaUrl: null,
  mediaNom: null,
  actif: false,
  duree: DUREE_PAD_DEFAUT,
  volume: 1,
  bounce: false,
  zoom: false,
});

export function touchesParDefaut(): Record<string, TouchePad> {
  const touches: Record<string, TouchePad> = {};
  for (let plage = 0; plage < NOMBRE_PLAGES; plage++) {
    for (const code of CODES_TOUCHES_ASSIGNABLES) touches[cleTouche(code, plage)] = toucheVide(code);
  }
  return touches;
}

export const padNumeriqueStore = writable<EtatPadNumerique>({ actif: true, plageActuelle: 0, touches: touchesParDefaut() });

/** The picture or video of the key pressed last, while it shows on stream. */
export const mediaEnLecturePad = writable<MediaPad | null>(null);

/** The kind of a file by its extension (any case), or null when the card does not take it. */
export function typeMediaPad(chemin: string): TypeMediaPad | null {
  const extension = extensionDe(chemin);
  for (const type of ['audio', 'video', 'image'] as const) if (EXTENSIONS_PAD[type].includes(extension)) return type;
  return null;
}

/** A typed duration: whole seconds 1..60; 0 or anything that is not a number counts as 5. */
export function dureeBornee(valeur: unknown): number {
  const n = Math.round(Number(valeur));
  if (!Number.isFinite(n) || n === 0) return DUREE_PAD_DEFAUT;
  return Math.min(60, Math.max(1, n));
}

export function volumeBorne(valeur: unknown): number {
  const n = Number(valeur);
  return Number.isFinite(n) ? Math.min(1, Math.max(0, n)) : 1;
}

function changerTouche(code: string, plage: number, changer: (t: TouchePad) => TouchePad): void {
  padNumeriqueStore.update((etat) => {
    const cle = cleTouche(code, plage);
    return { ...etat, touches: { ...etat.touches, [cle]: changer(etat.touches[cle] ?? toucheVide(code)) } };
  });
}

export function activerPad(actif: boolean): void {
  padNumeriqueStore.update((etat) => ({ ...etat, actif }));
}

export function changerPlage(plage: number): void {
  if (!Number.isInteger(plage) || plage < 0 || plage >= NOMBRE_PLAGES) return;
  padNumeriqueStore.update((etat) => ({ ...etat, plageActuelle: plage }));
}

export function importerMediaPad(code: string, plage: number, type: TypeMediaPad, url: string, nom: string): void {
  changerTouche(code, plage, (t) => ({ ...t, mediaType: type, mediaUrl: url, mediaNom: nom, actif: true }));
}

export function supprimerMediaPad(code: string, plage: number): void {
  changerTouche(code, plage, (t) => ({ ...t, mediaType: null, mediaUrl: null, mediaNom: null, actif: false }));
}

export function mettreAJourDureePad(code: string, plage: number, secondes: unknown): void {
  changerTouche(code, plage, (t) => ({ ...t, duree: dureeBornee(secondes) }));
}

export function mettreAJourVolumePad(code: string, plage: number, volume: unknown): void {
  changerTouche(code, plage, (t) => ({ ...t, volume: volumeBorne(volume) }));
}

export function mettreAJourBouncePad(code: string, plage: number, bounce: boolean): void {
  changerTouche(code, plage, (t) => ({ ...t, bounce }));
}

export function mettreAJourZoomPad(code: string, plage: number, zoom: boolean): void {
  changerTouche(code, plage, (t) => ({ ...t, zoom }));
}

export function obtenirInfoTouche(code: string, plage: number): TouchePad | null {
  return get(padNumeriqueStore).touches[cleTouche(code, plage)] ?? null;
}

let minuterieMedia: ReturnType<typeof setTimeout> | null = null;

export function declencherTouchePad(code: string, plage: number): void {
  const touche = obtenirInfoTouche(code, plage);
  if (!touche || !touche.actif || !touche.mediaUrl) {
    console.log('[PadNumérique] Touche non assignée:', cleTouche(code, plage));
    return;
  }
  if (touche.mediaType === 'audio') {
    const url = construireUrlMedia(touche.mediaUrl, get(urlBaseMedias));
    try {
      if (!url) throw new Error('adresse des médias inconnue');
      // A new element per press: sounds pressed in a row overlap.
      const audio = new Audio(url);
      audio.volume = touche.volume;
      void audio.play()?.catch((erreur: unknown) => console.error('[PadNumérique] Erreur audio:', erreur));
    } catch (erreur) {
      console.error('[PadNumérique] Erreur audio:', erreur);
    }
    return;
  }
  if (touche.mediaType !== 'video' && touche.mediaType !== 'image') return;
  mediaEnLecturePad.set({
    type: touche.mediaType,
    url: touche.mediaUrl,
    duree: touche.duree,
    bounce: touche.bounce,
    zoom: touche.zoom,
    volume: touche.volume,
  });
  if (minuterieMedia !== null) clearTimeout(minuterieMedia);
  minuterieMedia = setTimeout(() => {
    minuterieMedia = null;
    mediaEnLecturePad.set(null);
  }, touche.duree * 1000);
}

export async function sauvegarderConfigPad(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    await fichier.set(CLE_CONFIG_PAD, get(padNumeriqueStore));
    await fichier.save();
  } catch (erreur) {
    console.warn('[PadNumérique] Sauvegarde config échouée:', erreur);
  }
}

/** A stored value over the defaults: an older file without `actif` leaves the pad off. */
export function etatPadCharge(stocke: Record<string, unknown>): EtatPadNumerique {
  const touches = typeof stocke.touches === 'object' && stocke.touches !== null ? (stocke.touches as Record<string, TouchePad>) : {};
  const plage = Number(stocke.plageActuelle);
  return {
    actif: stocke.actif === true,
    plageActuelle: Number.isInteger(plage) && plage >= 0 && plage < NOMBRE_PLAGES ? plage : 0,
    touches: { ...touchesParDefaut(), ...touches },
  };
}

export async function chargerConfigPad(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    const stocke = await fichier.get(CLE_CONFIG_PAD);
    if (typeof stocke !== 'object' || stocke === null || Array.isArray(stocke)) return;
    padNumeriqueStore.set(etatPadCharge(stocke as Record<string, unknown>));
    console.log('[PadNumérique] Configuration chargée');
  } catch (erreur) {
    console.warn('[PadNumérique] Chargement config échoué:', erreur);
  }
}

/** Back to the first state (tests, data reset). */
export function reinitialiserPad(): void {
  if (minuterieMedia !== null) clearTimeout(minuterieMedia);
  minuterieMedia = null;
  mediaEnLecturePad.set(null);
  padNumeriqueStore.set({ actif: true, plageActuelle: 0, touches: touchesParDefaut() });
}
