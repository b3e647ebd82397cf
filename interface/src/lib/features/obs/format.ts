// How the OBS cards write what OBS reports (durations in ms, sizes in bytes, states, health levels), and
// the small rules of their forms (the recording title inside OBS's file name format, stream tags).

const deux = (n: number) => String(n).padStart(2, '0');

function secondesEntieres(ms: number): number | null {
  if (typeof ms !== 'number' || Number.isNaN(ms) || ms < 0) return null;
  return Math.floor(ms / 1000);
}

/** "HH:MM:SS" (hours grow beyond two digits), "00:00:00" for a negative or missing value. */
export function dureeHMS(ms: number): string {
  const s = secondesEntieres(ms);
  if (s === null) return '00:00:00';
  return `${deux(Math.floor(s / 3600))}:${deux(Math.floor((s % 3600) / 60))}:${deux(s % 60)}`;
}

/** "H:MM:SS" from one hour on, else "M:SS"; "0:00" for a negative or missing value. */
export function dureeCourte(ms: number): string {
  const s = secondesEntieres(ms);
  if (s === null) return '0:00';
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  return h > 0 ? `${h}:${deux(m)}:${deux(s % 60)}` : `${m}:${deux(s % 60)}`;
}

/** The unit texts of one card, in the current language. */
export interface UnitesTaille {
  zero: string;
  unites: readonly [string, string, string, string, string];
}

/** Bytes in the unit of the power of 1024 just below the value, one decimal with a point. */
export function taille(octets: number, { zero, unites }: UnitesTaille): string {
  if (!octets || octets <= 0 || Number.isNaN(octets)) return zero;
  const rang = Math.min(unites.length - 1, Math.floor(Math.log(octets) / Math.log(1024)));
  return `${(octets / 1024 ** rang).toFixed(1)} ${unites[rang]}`;
}

// ---------------------------------------------------------------------------------------------------
// The recording title, written into OBS's "Output" / "FilenameFormatting" in front of the date.

export const MOTIF_DATE_FICHIER = '%CCYY-%MM-%DD %hh-%mm-%ss';

/** The title in front of OBS's date pattern, or "" when the format holds none. */
export function titreDepuisFormat(format: string): string {
  const debut = format.indexOf('%CCYY');
  if (debut <= 0 || format.indexOf('%ss', debut) < 0) return '';
  return format.slice(0, debut).trim();
}

export function formatDepuisTitre(titre: string): string {
  const propre = titre.trim();
  return propre === '' ? MOTIF_DATE_FICHIER : `${propre} ${MOTIF_DATE_FICHIER}`;
}

// ---------------------------------------------------------------------------------------------------
// Output states.

export const ETATS_RECORD: Readonly<Record<string, string>> = {
  OBS_WEBSOCKET_OUTPUT_STARTING: 'panelEnregistrement.etatDemarrage',
  OBS_WEBSOCKET_OUTPUT_STARTED: 'panelEnregistrement.etatEnregistrement',
  OBS_WEBSOCKET_OUTPUT_STOPPING: 'panelEnregistrement.etatArret',
  OBS_WEBSOCKET_OUTPUT_STOPPED: 'panelEnregistrement.etatArrete',
  OBS_WEBSOCKET_OUTPUT_PAUSED: 'panelEnregistrement.etatPause',
};

export const ETATS_STREAM: Readonly<Record<string, string>> = {
  OBS_WEBSOCKET_OUTPUT_STARTING: 'panelStreaming.etatDemarrage',
  OBS_WEBSOCKET_OUTPUT_STARTED: 'panelStreaming.etatDirect',
  OBS_WEBSOCKET_OUTPUT_STOPPING: 'panelStreaming.etatArret',
  OBS_WEBSOCKET_OUTPUT_STOPPED: 'panelStreaming.etatArrete',
  OBS_WEBSOCKET_OUTPUT_RECONNECTING: 'panelStreaming.etatReconnexion',
};

/** The label of an output state: its key's text, an unknown word as it is, the "inactive" key when empty. */
export function libelleEtat(
  etat: string,
  cles: Readonly<Record<string, string>>,
  cleInactif: string,
  t: (cle: string) => string,
): string {
  if (etat === '') return t(cleInactif);
  return Object.hasOwn(cles, etat) ? t(cles[etat]) : etat;
}

// ---------------------------------------------------------------------------------------------------
// Stream health.

export type Niveau = 'ok' | 'warn' | 'crit';

/** Crit from its threshold on, else warn from its own, else ok. */
export function niveau(valeur: number, warn: number, crit: number): Niveau {
  if (valeur >= crit) return 'crit';
  if (valeur >= warn) return 'warn';
  return 'ok';
}

export const SEUILS = {
  cpu: [60, 85],
  rendu: [13, 20],
  frames: [0.1, 1],
  congestion: [0.3, 0.7],
} as const satisfies Record<string, readonly [number, number]>;

/** OBS's congestion fraction as the streaming card writes it (one decimal) and the statistics card (rounded). */
export const congestionDetaillee = (fraction: number) => `${(fraction * 100).toFixed(1)}%`;
export const congestionArrondie = (fraction: number) => `${Math.round(fraction * 100)}%`;

const LARGEUR_COURBE = 300;
const HAUTEUR_COURBE = 80;

/** The bitrate curve in a 300×80 drawing: its line and the closed area under it (null with fewer than
 * two samples). The scale's top is the highest bitrate, at least 100 kbps. */
export function courbeDebit(kbps: readonly number[]): { ligne: string; aire: string } | null {
  if (kbps.length < 2) return null;
  const max = Math.max(100, ...kbps);
  const n = kbps.length;
  const points = kbps.map(
    (k, i) => `${((i / (n - 1)) * LARGEUR_COURBE).toFixed(1)},${(HAUTEUR_COURBE - 2 - (k / max) * 72).toFixed(1)}`,
  );
  return {
    ligne: `M${points.join(' L')}`,
    aire: `M0,${HAUTEUR_COURBE} L${points.join(' L')} L${LARGEUR_COURBE},${HAUTEUR_COURBE} Z`,
  };
}

// ---------------------------------------------------------------------------------------------------
// Twitch stream tags.

export const MAX_TAGS = 10;
export const MAX_LONGUEUR_TAG = 25;
export const MAX_LONGUEUR_TITRE = 140;

/** What Twitch accepts in a tag: no spaces, ASCII letters and digits, Latin and Cyrillic letters. */
export function filtrerTag(texte: string): string {
  return texte.replace(/\s/gu, '').replace(/[^A-Za-z0-9\u00C0-\u024F\u0400-\u04FF]/gu, '');
}

/** The tags with the typed one added, or null when nothing is added (empty, full list, already there). */
export function ajouterTag(tags: readonly string[], saisie: string): string[] | null {
  const tag = filtrerTag(saisie);
  if (tag === '' || tags.length >= MAX_TAGS || tags.includes(tag)) return null;
  return [...tags, [...tag].slice(0, MAX_LONGUEUR_TAG).join('')];
}

// ---------------------------------------------------------------------------------------------------
// Recording audio tracks: OBS keeps them in "AdvOut" / "RecTracks" as a mask (track n is bit n − 1); the
// card shows and takes the track numbers.

const PISTES = [1, 2, 3, 4, 5, 6] as const;

/** "1,2" → "3"; null when the text is not a list of track numbers from 1 to 6. */
export function masquePistes(texte: string): string | null {
  const morceaux = texte.split(',').map((m) => m.trim());
  if (morceaux.some((m) => !/^[1-6]$/.test(m))) return null;
  return String(morceaux.reduce((masque, m) => masque | (1 << (Number(m) - 1)), 0));
}

/** "3" → "1,2"; a value that is not a mask of the six tracks is shown as it is. */
export function pistesDepuisMasque(masque: string): string {
  const n = Number(masque);
  if (!Number.isInteger(n) || n <= 0 || n >= 1 << PISTES.length) return masque;
  return PISTES.filter((p) => n & (1 << (p - 1))).join(',');
}
