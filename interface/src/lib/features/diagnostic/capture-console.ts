// The page's console output during a diagnostic run, for the report. The report is pasted into public
// chats, so secrets are masked before a line enters the buffer: what the page logs keeps going to the
// real console unchanged.

export type NiveauConsole = 'log' | 'warn' | 'error' | 'info';

export interface EntreeConsole {
  niveau: NiveauConsole;
  msg: string;
}

const NIVEAUX: readonly NiveauConsole[] = ['log', 'warn', 'error', 'info'];
const MASQUE = '[REDACTÉ]';

const tampon: EntreeConsole[] = [];
let gardees: Partial<Record<NiveauConsole, (...args: unknown[]) => void>> | null = null;
let ecouteurErreur: ((e: ErrorEvent) => void) | null = null;

/** The lines captured since the start of the last capture, oldest first. */
export function entreesConsole(): readonly EntreeConsole[] {
  return tampon;
}

// Names whose value is a secret, as a query parameter, a JSON member or "name: value".
const NOMS_SECRETS =
  'access_token|refresh_token|id_token|accessToken|refreshToken|client_secret|clientSecret|authorization|password|passwd|' +
  'motDePasse|mot_de_passe|mdp|secret|serverSecret|server_secret|stream_key|streamKey|cleStream|cle_stream|token|key';
const VALEUR_NOMMEE = new RegExp(
  `(?<![A-Za-z0-9_])((?:${NOMS_SECRETS})["']?\\s*[:=]\\s*["']?)(?:(?:Bearer|OAuth|Basic)\\s+)?[^"'&\\s,;}\\]]+`,
  'gi',
);
const SCHEMA_AUTORISATION = /\b(Bearer|OAuth|Basic)\s+[A-Za-z0-9._~+/=-]+/g;
const MOT_DE_PASSE_CHAT = /\boauth:[A-Za-z0-9]+/gi;
const CLE_TWITCH = /\blive_[A-Za-z0-9_]+/g;
// Long Base64 or hexadecimal runs (tokens, keys, signatures); a run that starts a path is left alone.
const LONGUE_SUITE = /(?<![A-Za-z0-9+/_-])[A-Za-z0-9+/_-]{32,}={0,2}/g;

/** The text with every secret it shows replaced by "[REDACTÉ]". */
export function masquerSecrets(texte: string): string {
  return texte
    .replace(VALEUR_NOMMEE, `$1${MASQUE}`)
    .replace(SCHEMA_AUTORISATION, `$1 ${MASQUE}`)
    .replace(MOT_DE_PASSE_CHAT, `oauth:${MASQUE}`)
    .replace(CLE_TWITCH, MASQUE)
    .replace(LONGUE_SUITE, (suite) => (suite.startsWith('/') || !/[0-9]/.test(suite) || !/[A-Za-z]/.test(suite) ? suite : MASQUE));
}

function enTexte(valeur: unknown): string {
  if (valeur instanceof Error) return `${valeur.name}: ${valeur.message}`;
  if (valeur !== null && typeof valeur === 'object') {
    try {
      return JSON.stringify(valeur);
    } catch {
      return String(valeur);
    }
  }
  return String(valeur);
}

function ajouter(niveau: NiveauConsole, msg: string): void {
  tampon.push({ niveau, msg: masquerSecrets(msg) });
}

/** Empties the buffer and starts copying the whole page's console output (and uncaught errors) into it. */
export function capturerConsole(): void {
  restaurerConsole();
  tampon.length = 0;
  gardees = {};
  for (const niveau of NIVEAUX) {
    const originale = console[niveau];
    gardees[niveau] = originale;
    console[niveau] = (...args: unknown[]) => {
      ajouter(niveau, args.map(enTexte).join(' '));
      originale.apply(console, args);
    };
  }
  ecouteurErreur = (e: ErrorEvent) => ajouter('error', `Uncaught: ${e.message} @ ${e.filename}:${e.lineno}:${e.colno}`);
  window.addEventListener('error', ecouteurErreur);
}

/** Puts the page's own console functions back; the buffer keeps what was captured. */
export function restaurerConsole(): void {
  if (gardees) {
    for (const niveau of NIVEAUX) {
      const originale = gardees[niveau];
      if (originale) console[niveau] = originale;
    }
    gardees = null;
  }
  if (ecouteurErreur) {
    window.removeEventListener('error', ecouteurErreur);
    ecouteurErreur = null;
  }
}
