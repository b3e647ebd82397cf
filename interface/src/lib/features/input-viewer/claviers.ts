// The keyboards the input viewer draws. Every key is a physical key named by its DOM `code`, the name
// the core reports: on the AZERTY drawing the key printed "A" is "KeyQ", the key in QWERTY's "Q" place.

export type Taille = 'large' | 'tres-large' | 'espace';

export interface Touche {
  code: string;
  label: string;
  taille?: Taille;
}

/** A key, or an empty spacer. */
export type Case = Touche | 'gap';

const k = (code: string, label: string, taille?: Taille): Touche => (taille ? { code, label, taille } : { code, label });
const lettres = (codes: string, labels = codes) => [...codes].map((c, i) => k(`Key${c}`, labels[i]));
const fonctions = (de: number, a: number) => Array.from({ length: a - de + 1 }, (_, i) => k(`F${de + i}`, `F${de + i}`));

const RANGEE_FONCTIONS: Case[] = [k('Escape', 'Esc'), 'gap', ...fonctions(1, 4), 'gap', ...fonctions(5, 8), 'gap', ...fonctions(9, 12)];

const FLECHES: Case[][] = [[k('ArrowUp', '▲')], [k('ArrowLeft', '◄'), k('ArrowDown', '▼'), k('ArrowRight', '►')]];

export const CLAVIER_AZERTY: readonly Case[][] = [
  RANGEE_FONCTIONS,
  [
    k('Backquote', '²'),
    ...[...'&é"\'(-è_çà'].map((label, i) => k(`Digit${(i + 1) % 10}`, label)),
    k('Minus', ')'),
    k('Equal', '='),
    k('Backspace', '← Retour', 'large'),
  ],
  [k('Tab', 'Tab ↹', 'large'), ...lettres('QWERTYUIOP', 'AZERTYUIOP'), k('BracketLeft', '^'), k('BracketRight', '$'), k('Enter', '↵ Entrée', 'large')],
  [k('CapsLock', 'Verr Maj', 'large'), ...lettres('ASDFGHJKL', 'QSDFGHJKL'), k('Semicolon', 'M'), k('Quote', 'ù'), k('Backslash', '*')],
  [
    k('ShiftLeft', '⇧ Maj', 'large'),
    k('IntlBackslash', '<'),
    ...lettres('ZXCVBNM', 'WXCVBN,'),
    k('Comma', ';'),
    k('Period', ':'),
    k('Slash', '!'),
    k('ShiftRight', '⇧ Maj', 'large'),
  ],
  [
    k('ControlLeft', 'Ctrl'),
    k('MetaLeft', '⊞'),
    k('AltLeft', 'Alt'),
    k('Space', 'Espace', 'espace'),
    k('AltRight', 'Alt Gr'),
    k('MetaRight', '⊞'),
    k('ContextMenu', '☰'),
    k('ControlRight', 'Ctrl'),
  ],
  ...FLECHES,
];

export const CLAVIER_QWERTY: readonly Case[][] = [
  RANGEE_FONCTIONS,
  [
    k('Backquote', '`'),
    ...[...'1234567890'].map((label) => k(`Digit${label}`, label)),
    k('Minus', '-'),
    k('Equal', '='),
    k('Backspace', '← Backspace', 'large'),
  ],
  [k('Tab', 'Tab ↹', 'large'), ...lettres('QWERTYUIOP'), k('BracketLeft', '['), k('BracketRight', ']'), k('Backslash', '\\', 'large')],
  [k('CapsLock', 'Caps Lock', 'large'), ...lettres('ASDFGHJKL'), k('Semicolon', ';'), k('Quote', "'"), k('Enter', '↵ Enter', 'tres-large')],
  [k('ShiftLeft', '⇧ Shift', 'tres-large'), ...lettres('ZXCVBNM'), k('Comma', ','), k('Period', '.'), k('Slash', '/'), k('ShiftRight', '⇧ Shift', 'tres-large')],
  [
    k('ControlLeft', 'Ctrl'),
    k('MetaLeft', '⊞ Win'),
    k('AltLeft', 'Alt'),
    k('Space', 'Space', 'espace'),
    k('AltRight', 'Alt'),
    k('MetaRight', '⊞ Win'),
    k('ContextMenu', '☰'),
    k('ControlRight', 'Ctrl'),
  ],
  ...FLECHES,
];

/** "azerty" gives the AZERTY drawing, any other value the QWERTY one. */
export function clavierPour(layout: unknown): readonly Case[][] {
  return (layout ?? 'azerty') === 'azerty' ? CLAVIER_AZERTY : CLAVIER_QWERTY;
}

/** A cell of the keypad grid: how it lights, and where it sits (column, row, spans). */
export interface CasePave {
  label: string;
  /** "touche": while the code is held; "flash": while it flashes; "chiffre": while the digit or its
   * keypad key is held. */
  genre: 'touche' | 'flash' | 'chiffre';
  cle: string;
  colonne: number;
  rangee: number;
  largeur?: number;
  hauteur?: number;
}

const chiffre = (d: number, colonne: number, rangee: number): CasePave => ({ label: String(d), genre: 'chiffre', cle: String(d), colonne, rangee });
const flash = (label: string, cle: string, colonne: number, rangee: number, hauteur?: number): CasePave =>
  hauteur ? { label, genre: 'flash', cle, colonne, rangee, hauteur } : { label, genre: 'flash', cle, colonne, rangee };

/** The keypad in reading order; Escape's label is the text of the language (an empty label here). */
export const PAVE_NUMERIQUE: readonly CasePave[] = [
  { label: '', genre: 'touche', cle: 'Escape', colonne: 1, rangee: 1 },
  flash('/', 'NumpadDivide', 2, 1),
  flash('*', 'NumpadMultiply', 3, 1),
  flash('-', 'NumpadSubtract', 4, 1),
  chiffre(7, 1, 2),
  chiffre(8, 2, 2),
  chiffre(9, 3, 2),
  flash('+', 'NumpadAdd', 4, 2, 2),
  chiffre(4, 1, 3),
  chiffre(5, 2, 3),
  chiffre(6, 3, 3),
  chiffre(1, 1, 4),
  chiffre(2, 2, 4),
  chiffre(3, 3, 4),
  flash('↵', 'NumpadEnter', 4, 4, 2),
  { label: '0', genre: 'chiffre', cle: '0', colonne: 1, rangee: 5, largeur: 2 },
  flash('.', 'NumpadDecimal', 3, 5),
];
