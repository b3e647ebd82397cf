// What the input viewer reads in a gamepad state: the kind of pad (for its button labels and whether it
// has sticks) and its D-pad. Sticks follow the core's one convention: x positive to the right and y
// positive downwards, as SDL and browsers report them; nothing here flips them.

/** A pad as the core sends it in "input-viewer:manette". */
export interface EtatManette {
  connectee: boolean;
  id: string;
  /** 20 buttons in the standard order (12 to 15: D-pad up, down, left, right). */
  boutons: boolean[];
  /** Left x, left y, right x, right y, then the triggers; null for a value the core could not read. */
  axes: (number | null)[];
  vendor_id?: number;
}

export type TypeManette = 'inconnu' | 'retro' | 'xinput' | 'dinput' | 'generique';

export interface TypeDetecte {
  type: TypeManette;
  aJoysticks: boolean;
  label: string;
}

export interface Croix {
  haut: boolean;
  bas: boolean;
  gauche: boolean;
  droite: boolean;
}

/** 8BitDo's USB vendor id. */
const VENDOR_8BITDO = 11720;
const FRAGMENTS_XINPUT = ['xbox', 'xinput'];
const FRAGMENTS_DINPUT = ['dualshock', 'dualsense', 'sony', 'playstation'];
const FRAGMENTS_RETRO = ['8bitdo', 'm30', 'zero 2', 'sfc30', 'snes30', 'fc30', 'nes30', 'gbros', 'modkit', 'arcade stick'];

type Manette = Partial<EtatManette> | null | undefined;

/** The first rule that matches decides; the vendor comes before any name. */
export function detecterTypeManette(etat: Manette): TypeDetecte {
  if (!etat || !etat.connectee) return { type: 'inconnu', aJoysticks: true, label: 'Manette' };
  if (etat.vendor_id === VENDOR_8BITDO) return { type: 'retro', aJoysticks: false, label: '8BitDo' };
  const id = String(etat.id ?? '').toLowerCase();
  const contient = (fragments: string[]) => fragments.some((f) => id.includes(f));
  if (contient(FRAGMENTS_XINPUT)) return { type: 'xinput', aJoysticks: true, label: 'Xbox' };
  if (contient(FRAGMENTS_DINPUT)) return { type: 'dinput', aJoysticks: true, label: 'PlayStation' };
  if (contient(FRAGMENTS_RETRO)) return { type: 'retro', aJoysticks: false, label: 'Rétro' };
  return { type: 'generique', aJoysticks: (Array.isArray(etat.axes) ? etat.axes.length : 0) >= 4, label: 'Manette' };
}

/** A button or axis of the state; false or 0 when missing. */
export const bouton = (etat: Manette, i: number): boolean => Array.isArray(etat?.boutons) && etat.boutons[i] === true;
export const axe = (etat: Manette, i: number): number => {
  const v = Array.isArray(etat?.axes) ? etat.axes[i] : 0;
  return typeof v === 'number' && Number.isFinite(v) ? v : 0;
};

/** The D-pad from its buttons; on a retro model the left stick counts too (up is y below −0.5). */
export function dpadState(etat: Manette, modele: string): Croix {
  if (!etat || !etat.connectee) return { haut: false, bas: false, gauche: false, droite: false };
  const croix = { haut: bouton(etat, 12), bas: bouton(etat, 13), gauche: bouton(etat, 14), droite: bouton(etat, 15) };
  if (modele === 'retro') {
    const x = axe(etat, 0);
    const y = axe(etat, 1);
    if (x < -0.5) croix.gauche = true;
    if (x > 0.5) croix.droite = true;
    if (y < -0.5) croix.haut = true;
    if (y > 0.5) croix.bas = true;
  }
  return croix;
}

/** Whether to draw the sticks: the three stick models force them, retro or the option off hide them. */
export function aJoysticks(etat: Manette, modele: string, option: unknown): boolean {
  if (modele === 'xinput' || modele === 'dinput' || modele === 'sinput') return true;
  if (modele === 'retro' || option === false) return false;
  return detecterTypeManette(etat).aJoysticks;
}

export interface StyleManette {
  /** South, east, west, north. */
  face: [string, string, string, string];
  /** Buttons 4, 6, 7, 5: left shoulder, left trigger, right trigger, right shoulder. */
  gachettes: [string, string, string, string];
  select: string;
  start: string;
}

const STYLE_XINPUT: StyleManette = { face: ['A', 'B', 'X', 'Y'], gachettes: ['LB', 'LT', 'RT', 'RB'], select: 'View', start: 'Menu' };
const STYLES: Readonly<Record<string, StyleManette>> = {
  dinput: { face: ['✕', '○', '□', '△'], gachettes: ['L1', 'L2', 'R2', 'R1'], select: 'Share', start: 'Options' },
  sinput: { face: ['B', 'A', 'Y', 'X'], gachettes: ['L', 'ZL', 'ZR', 'R'], select: '−', start: '+' },
  retro: { face: ['A', 'B', 'X', 'Y'], gachettes: ['L', '', '', 'R'], select: 'Select', start: 'Start' },
  xinput: STYLE_XINPUT,
};

/** Button labels of a model ("auto": of the detected type); every other type takes the Xbox labels. */
export function styleManette(etat: Manette, modele: string): StyleManette {
  const type = modele === 'auto' ? detecterTypeManette(etat).type : modele;
  return Object.hasOwn(STYLES, type) ? STYLES[type] : STYLE_XINPUT;
}

/** The status line's pad id: its first 40 characters, then "…" when it is longer. */
export function idCourt(id: string): string {
  return id.length > 40 ? `${id.slice(0, 40)}…` : id;
}

/** How far a stick's dot moves from its centre, in percent of its own size, and whether it counts as
 * moved. */
export function positionStick(x: number, y: number): { dx: number; dy: number; actif: boolean } {
  return { dx: x * 40, dy: y * 40, actif: Math.abs(x) > 0.15 || Math.abs(y) > 0.15 };
}
