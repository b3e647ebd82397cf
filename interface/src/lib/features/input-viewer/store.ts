// The input viewer's store: the held keys, the mouse, the gamepad, the keypad flashes and whether the
// core captures. The core capture is shared by its users (the pad, the options panel, the shortcut):
// every start counts and as many stops end it. The widgets share one set of event listeners, counted
// apart from the capture. On the broadcast page the same stores are written from the pushed state.
//
// Keystrokes are never written to the console: they could hold what the streamer types elsewhere.
import { get, writable } from 'svelte/store';
import { hoteDisponible, invoke, listen, type ChargeDe, type Desabonnement, type EvenementHote } from '../../base/hote';
import type { EtatManette } from './manette';

export { aJoysticks, detecterTypeManette, dpadState, type EtatManette } from './manette';

export interface EtatSouris {
  gauche: boolean;
  milieu: boolean;
  droite: boolean;
  x: number;
  y: number;
}

export type Ensemble = Record<string, true>;

export const EVENEMENT_CLAVIER = 'input-viewer:clavier';
export const EVENEMENT_SOURIS = 'input-viewer:souris';
export const EVENEMENT_MANETTE = 'input-viewer:manette';

/** Keypad keys that flash once per press instead of showing as held. */
export const TOUCHES_FLASH_NUMPAD: readonly string[] = [
  'NumLock',
  'NumpadDivide',
  'NumpadMultiply',
  'NumpadSubtract',
  'NumpadAdd',
  'NumpadEnter',
  'NumpadDecimal',
];
/** A flash needs this long since the last one of its key, and lasts the second delay. */
export const INTERVALLE_FLASH_MS = 400;
export const DUREE_FLASH_MS = 80;

export const MODES_AFFICHAGE_INPUT_VIEWER = [
  { id: 'manette', label: 'Manette' },
  { id: 'clavier', label: 'Clavier' },
  { id: 'souris', label: 'Souris' },
  { id: 'numpad', label: 'Pavé numérique' },
] as const;
export const LAYOUTS_CLAVIER = [
  { id: 'azerty', label: 'AZERTY' },
  { id: 'qwerty', label: 'QWERTY' },
] as const;
export const MODELES_MANETTE = [
  { id: 'auto', label: 'Auto' },
  { id: 'xinput', label: 'X-Input' },
  { id: 'dinput', label: 'D-Input' },
  { id: 'sinput', label: 'S-Input' },
  { id: 'retro', label: 'Rétro' },
] as const;

export const sourisInitiale = (): EtatSouris => ({ gauche: false, milieu: false, droite: false, x: 0, y: 0 });
export const manetteInitiale = (): EtatManette => ({
  connectee: false,
  id: '',
  boutons: Array<boolean>(20).fill(false),
  axes: Array<number>(6).fill(0),
});

export const touchesPressees = writable<Ensemble>({});
export const etatSouris = writable<EtatSouris>(sourisInitiale());
export const etatManette = writable<EtatManette>(manetteInitiale());
export const numpadFlash = writable<Ensemble>({});
export const captureInputActive = writable(false);

let captureDemarree = false;
let compteurCapture = 0;
let compteurEcoute = 0;
let desabonnements: Desabonnement[] = [];
const derniersFlashs = new Map<string, number>();
// The working copies behind the two key stores: each change publishes a new object made from them.
let touches: Ensemble = {};
let flashs: Ensemble = {};

function publierTouches(suite: Ensemble): void {
  touches = suite;
  touchesPressees.set(suite);
}

function publierFlashs(suite: Ensemble): void {
  flashs = suite;
  numpadFlash.set(suite);
}

function sans(ensemble: Ensemble, cle: string): Ensemble {
  const { [cle]: _retire, ...reste } = ensemble;
  return reste;
}

export async function demarrerCaptureInput(): Promise<void> {
  compteurCapture += 1;
  if (captureDemarree) return;
  try {
    await invoke('input_viewer_demarrer');
    captureDemarree = true;
    captureInputActive.set(true);
  } catch (erreur) {
    console.error('[InputViewer] Erreur démarrage capture :', erreur);
    compteurCapture = Math.max(0, compteurCapture - 1);
  }
}

export async function arreterCaptureInput(): Promise<void> {
  compteurCapture = Math.max(0, compteurCapture - 1);
  if (compteurCapture > 0 || !captureDemarree) return;
  // Marked stopped before the call: a start made while it is pending asks the core again (the core
  // runs the two in order), instead of counting on a capture that is about to end.
  captureDemarree = false;
  captureInputActive.set(false);
  publierTouches({});
  publierFlashs({});
  etatSouris.set(sourisInitiale());
  etatManette.set(manetteInitiale());
  try {
    await invoke('input_viewer_arreter');
  } catch (erreur) {
    console.error('[InputViewer] Erreur arrêt capture :', erreur);
  }
}

function surClavier({ payload: { touche, etat } }: EvenementHote<ChargeDe<'input-viewer:clavier'>>): void {
  if (touche === '') return;
  const enfoncee = etat === 'down';
  if (TOUCHES_FLASH_NUMPAD.includes(touche)) {
    if (!enfoncee) return;
    const maintenant = Date.now();
    if (maintenant - (derniersFlashs.get(touche) ?? 0) < INTERVALLE_FLASH_MS) return;
    derniersFlashs.set(touche, maintenant);
    publierFlashs({ ...flashs, [touche]: true });
    setTimeout(() => publierFlashs(sans(flashs, touche)), DUREE_FLASH_MS);
    return;
  }
  publierTouches(enfoncee ? { ...touches, [touche]: true } : sans(touches, touche));
}

function surSouris({ payload: { boutons, x, y } }: EvenementHote<ChargeDe<'input-viewer:souris'>>): void {
  etatSouris.set({ gauche: boutons.gauche, milieu: boutons.milieu, droite: boutons.droite, x, y });
}

function surManette({ payload }: EvenementHote<EtatManette>): void {
  etatManette.set(payload);
}

/** Subscribes the first caller to the core's three input events; later callers share them. */
export async function ecouterEventsInputViewer(): Promise<void> {
  compteurEcoute += 1;
  // Widgets of the broadcast page are fed by the pushed state: they have no events to hear.
  if (compteurEcoute > 1 || !hoteDisponible()) return;
  desabonnements = [
    listen(EVENEMENT_CLAVIER, surClavier),
    listen(EVENEMENT_SOURIS, surSouris),
    listen(EVENEMENT_MANETTE, surManette),
  ];
}

export function arreterEcouteInputViewer(): void {
  compteurEcoute = Math.max(0, compteurEcoute - 1);
  if (compteurEcoute > 0) return;
  for (const desabonner of desabonnements) desabonner();
  desabonnements = [];
  derniersFlashs.clear();
}

/** Whether the key is held (`touchesPressees` may hold anything the broadcast received). */
export function estPressee(code: string, ensemble: unknown = get(touchesPressees)): boolean {
  return typeof ensemble === 'object' && ensemble !== null && (ensemble as Record<string, unknown>)[code] === true;
}

export function estNumpadFlash(code: string, ensemble: unknown = get(numpadFlash)): boolean {
  return estPressee(code, ensemble);
}
