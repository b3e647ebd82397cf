// Key combinations of the global shortcuts: what may be bound, and how a combination reads. The key is
// the physical key, by its DOM `code` name ("KeyQ" is the key in QWERTY's Q place, printed A on a
// French keyboard); its label is what the user's keyboard layout prints on it when the core could tell,
// else a fixed table.
import { traduire } from '../base/textes';

export interface Combinaison {
  code: string;
  ctrl?: boolean;
  shift?: boolean;
  alt?: boolean;
  meta?: boolean;
}

/** Labels by code of the keys whose print depends on the layout ("KeyQ" → "A" on AZERTY). */
export type LibellesDisposition = Readonly<Record<string, string>>;

export const CODES_MODIFICATEURS: readonly string[] = [
  'ControlLeft',
  'ControlRight',
  'ShiftLeft',
  'ShiftRight',
  'AltLeft',
  'AltRight',
  'MetaLeft',
  'MetaRight',
];

export const TOUCHES_SYSTEME: readonly string[] = ['Tab', 'PrintScreen', 'NumLock', 'CapsLock', 'ScrollLock'];

export const TOUCHES_SANS_MODIFICATEUR: readonly string[] = [
  ...Array.from({ length: 20 }, (_, i) => `F${i + 1}`),
  ...Array.from({ length: 10 }, (_, i) => `Numpad${i}`),
  'NumpadMultiply',
  'NumpadDivide',
  'NumpadDecimal',
  'Pause',
  'Insert',
];

/** Labels of codes; the punctuation labels are those of a French AZERTY keyboard. */
export const LIBELLES_TOUCHES: Readonly<Record<string, string>> = {
  Space: 'Espace',
  Enter: 'Entrée',
  NumpadEnter: 'Entrée (pavé)',
  Escape: 'Échap',
  Backspace: 'Retour',
  Delete: 'Suppr',
  Insert: 'Inser',
  Home: 'Début',
  End: 'Fin',
  PageUp: 'Page ↑',
  PageDown: 'Page ↓',
  ArrowUp: '↑',
  ArrowDown: '↓',
  ArrowLeft: '←',
  ArrowRight: '→',
  Pause: 'Pause',
  ContextMenu: 'Menu',
  NumpadAdd: 'Pavé +',
  NumpadSubtract: 'Pavé −',
  NumpadMultiply: 'Pavé ×',
  NumpadDivide: 'Pavé ÷',
  NumpadDecimal: 'Pavé .',
  Semicolon: 'M',
  Equal: '=',
  Comma: ',',
  Minus: '-',
  Period: '.',
  Slash: '/',
  Backquote: '²',
  BracketLeft: '^',
  Backslash: '*',
  BracketRight: '$',
  Quote: 'ù',
  IntlBackslash: '<',
};

/** The words of the modifiers, the same in both languages. The Windows key is Super on Linux desktops. */
const MOTS_MODIFICATEURS: readonly [keyof Combinaison, string][] = [
  ['ctrl', 'Ctrl'],
  ['shift', 'Maj'],
  ['alt', 'Alt'],
  ['meta', 'Super'],
];

export function libelleTouche(code: string | null | undefined, disposition: LibellesDisposition = {}): string {
  if (!code) return '';
  if (Object.hasOwn(disposition, code)) return disposition[code];
  if (Object.hasOwn(LIBELLES_TOUCHES, code)) return LIBELLES_TOUCHES[code];
  if (/^Key.$/u.test(code)) return code.slice(3);
  if (code.startsWith('Digit')) return code.slice(5);
  if (/^Numpad\d$/u.test(code)) return `Pavé ${code.slice(6)}`;
  return code;
}

/** The words of the modifiers held, in the order Ctrl, Maj, Alt, Super. */
export function motsModificateurs(m: Partial<Record<'ctrl' | 'shift' | 'alt' | 'meta', unknown>>): string[] {
  return MOTS_MODIFICATEURS.filter(([cle]) => !!m[cle as 'ctrl']).map(([, mot]) => mot);
}

/** "Ctrl + Maj + A": the modifiers set, then the key. */
export function libelleCombinaison(c: Combinaison | null | undefined, disposition: LibellesDisposition = {}): string {
  if (!c || !c.code) return '';
  return [...motsModificateurs(c), libelleTouche(c.code, disposition)].join(' + ');
}

export type Validation = { valide: true } | { valide: false; raison: string };

/** The first rule that applies decides. */
export function validerCombinaison(c: Combinaison | null | undefined, disposition: LibellesDisposition = {}): Validation {
  if (!c || !c.code) return { valide: false, raison: 'Aucune touche détectée.' };
  if (CODES_MODIFICATEURS.includes(c.code)) return { valide: false, raison: traduire('raccourcis.modificateurSeul') };
  if (TOUCHES_SYSTEME.includes(c.code)) {
    return { valide: false, raison: traduire('raccourcis.toucheReservee', { touche: libelleTouche(c.code, disposition) }) };
  }
  if (!c.ctrl && !c.shift && !c.alt && !c.meta && !TOUCHES_SANS_MODIFICATEUR.includes(c.code)) {
    return { valide: false, raison: traduire('raccourcis.modificateurRequis') };
  }
  return { valide: true };
}

/** Same key and the same four modifiers by truth value (absent counts as false). */
export function memeCombinaison(a: Combinaison | null | undefined, b: Combinaison | null | undefined): boolean {
  return !!a && !!b && a.code === b.code && !!a.ctrl === !!b.ctrl && !!a.shift === !!b.shift && !!a.alt === !!b.alt && !!a.meta === !!b.meta;
}

/** The combination as stored: the code and the four modifiers as booleans. */
export function normaliser(c: Combinaison): Required<Combinaison> {
  return { code: c.code, ctrl: !!c.ctrl, shift: !!c.shift, alt: !!c.alt, meta: !!c.meta };
}

/** The combination a key press makes: its physical key and the modifiers held. */
export function combinaisonDepuisEvenement(e: Pick<KeyboardEvent, 'code' | 'ctrlKey' | 'shiftKey' | 'altKey' | 'metaKey'>): Required<Combinaison> {
  return { code: e.code, ctrl: e.ctrlKey, shift: e.shiftKey, alt: e.altKey, meta: e.metaKey };
}

/** The index after stepping by `pas` (+1 or −1) in a list of `n`, wrapping; −1 (not found) steps to the
 * first item or to the one before the last. */
export function indiceCirculaire(indice: number, pas: number, n: number): number {
  return (((indice + pas + n) % n) + n) % n;
}
