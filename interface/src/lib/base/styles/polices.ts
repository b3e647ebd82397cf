// The font families the page carries (chat fonts of the overlay and the Twitch code of the sign-in
// boxes). Each family is split by Unicode subset; the files are served under "/fonts/" with names
// "<family>-<n>.woff2", n following the order of the subsets below.

export const SOUS_ENSEMBLES = {
  latin:
    'U+0000-00FF,U+0131,U+0152-0153,U+02BB-02BC,U+02C6,U+02DA,U+02DC,U+0304,U+0308,U+0329,U+2000-206F,U+20AC,U+2122,U+2191,U+2193,U+2212,U+2215,U+FEFF,U+FFFD',
  'latin-ext':
    'U+0100-02BA,U+02BD-02C5,U+02C7-02CC,U+02CE-02D7,U+02DD-02FF,U+0304,U+0308,U+0329,U+1D00-1DBF,U+1E00-1E9F,U+1EF2-1EFF,U+2020,U+20A0-20AB,U+20AD-20C0,U+2113,U+2C60-2C7F,U+A720-A7FF',
  vietnamese:
    'U+0102-0103,U+0110-0111,U+0128-0129,U+0168-0169,U+01A0-01A1,U+01AF-01B0,U+0300-0301,U+0303-0304,U+0308-0309,U+0323,U+0329,U+1EA0-1EF9,U+20AB',
  cyrillic: 'U+0301,U+0400-045F,U+0490-0491,U+04B0-04B1,U+2116',
  'cyrillic-ext': 'U+0460-052F,U+1C80-1C8A,U+20B4,U+2DE0-2DFF,U+A640-A69F,U+FE2E-FE2F',
  greek: 'U+0370-0377,U+037A-037F,U+0384-038A,U+038C,U+038E-03A1,U+03A3-03FF',
  devanagari: 'U+0900-097F,U+1CD0-1CF9,U+200C-200D,U+20A8,U+20B9,U+20F0,U+25CC,U+A830-A839,U+A8E0-A8FF,U+11B00-11B09',
} as const;
export type SousEnsemble = keyof typeof SOUS_ENSEMBLES;

export interface FamillePolice {
  famille: string;
  /** Base of the served file names, also the name of its @fontsource package. */
  base: string;
  sousEnsembles: readonly SousEnsemble[];
}

const CE: SousEnsemble = 'cyrillic-ext';
const LE: SousEnsemble = 'latin-ext';

export const POLICES: readonly FamillePolice[] = [
  { famille: 'Anton', base: 'anton', sousEnsembles: ['vietnamese', LE, 'latin'] },
  { famille: 'Bangers', base: 'bangers', sousEnsembles: ['vietnamese', LE, 'latin'] },
  { famille: 'Bebas Neue', base: 'bebas-neue', sousEnsembles: [LE, 'latin'] },
  { famille: 'Black Ops One', base: 'black-ops-one', sousEnsembles: [CE, 'vietnamese', LE, 'latin'] },
  { famille: 'Bungee', base: 'bungee', sousEnsembles: ['vietnamese', LE, 'latin'] },
  { famille: 'Exo 2', base: 'exo-2', sousEnsembles: [CE, 'cyrillic', 'vietnamese', LE, 'latin'] },
  { famille: 'Lobster', base: 'lobster', sousEnsembles: [CE, 'cyrillic', 'vietnamese', LE, 'latin'] },
  { famille: 'Luckiest Guy', base: 'luckiest-guy', sousEnsembles: [LE, 'latin'] },
  { famille: 'Major Mono Display', base: 'major-mono-display', sousEnsembles: ['vietnamese', LE, 'latin'] },
  { famille: 'Montserrat', base: 'montserrat', sousEnsembles: [CE, 'cyrillic', 'vietnamese', LE, 'latin'] },
  { famille: 'Orbitron', base: 'orbitron', sousEnsembles: ['latin'] },
  { famille: 'Oswald', base: 'oswald', sousEnsembles: [CE, 'cyrillic', 'vietnamese', LE, 'latin'] },
  { famille: 'Pacifico', base: 'pacifico', sousEnsembles: [CE, 'cyrillic', 'vietnamese', LE, 'latin'] },
  { famille: 'Permanent Marker', base: 'permanent-marker', sousEnsembles: ['latin'] },
  { famille: 'Poppins', base: 'poppins', sousEnsembles: ['devanagari', LE, 'latin'] },
  { famille: 'Press Start 2P', base: 'press-start-2p', sousEnsembles: [CE, 'cyrillic', 'greek', LE, 'latin'] },
  { famille: 'Rajdhani', base: 'rajdhani', sousEnsembles: ['devanagari', LE, 'latin'] },
  { famille: 'Righteous', base: 'righteous', sousEnsembles: [LE, 'latin'] },
  { famille: 'Russo One', base: 'russo-one', sousEnsembles: ['cyrillic', LE, 'latin'] },
  { famille: 'Saira', base: 'saira', sousEnsembles: ['vietnamese', LE, 'latin'] },
  { famille: 'Teko', base: 'teko', sousEnsembles: ['devanagari', LE, 'latin'] },
  { famille: 'VT323', base: 'vt323', sousEnsembles: ['vietnamese', LE, 'latin'] },
];

export interface FichierPolice {
  famille: string;
  /** Served name, without "/fonts/". */
  nom: string;
  sousEnsemble: SousEnsemble;
  /** Path of the source file inside node_modules. */
  source: string;
}

export function fichiersPolices(): FichierPolice[] {
  return POLICES.flatMap(({ famille, base, sousEnsembles }) =>
    sousEnsembles.map((sousEnsemble, n) => ({
      famille,
      nom: `${base}-${n}.woff2`,
      sousEnsemble,
      source: `@fontsource/${base}/files/${base}-${sousEnsemble}-400-normal.woff2`,
    })),
  );
}

/** The font-face rules of every file: weight 400, normal style, swap, one subset each. */
export function reglesPolices(): string {
  return fichiersPolices()
    .map(
      (f) =>
        `@font-face {\n  font-family: '${f.famille}';\n  font-style: normal;\n  font-weight: 400;\n  font-display: swap;\n` +
        `  src: url('/fonts/${f.nom}') format('woff2');\n  unicode-range: ${SOUS_ENSEMBLES[f.sousEnsemble]};\n}\n`,
    )
    .join('\n');
}
