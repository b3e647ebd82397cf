// Vellimo, the program's mascot: the animation being played and its trigger id, started in the dashboard
// (where it also goes to the broadcast window as a host event and to every overlay page through the
// overlay server) and received on the broadcast page by either route, played once per trigger id.
import { get, writable } from 'svelte/store';
import { emit, invoke, listen, type Desabonnement } from '../../base/hote';
import { estDiffusion } from '../../base/role';

export type EtatVellimo = 'welcome' | 'clip' | 'live' | 'follow' | 'raid' | 'loading' | 'offline' | 'error';
const ETATS: readonly string[] = ['welcome', 'clip', 'live', 'follow', 'raid', 'loading', 'offline', 'error'];

export interface AnimationVellimo {
  etat: string;
  message: string;
  accent: string;
  x: number | null;
  y: number | null;
  type: string;
  /** Dashboard only: run when the mascot sets its load down; never sent. */
  onAction: (() => void) | null;
  widgetLabel: string;
  widgetLargeur: number;
  widgetHauteur: number;
}

/** What travels to the broadcast page. */
export interface PayloadVellimo extends Omit<AnimationVellimo, 'onAction'> {
  triggerId: number;
}

export const vellimoAnimation = writable<AnimationVellimo | null>(null);
export const vellimoTriggerId = writable(0);

/** The picture of a state; a state outside the table shows "live". */
export function imageVellimo(etat: string): string {
  return `/vellimo/vellimo-${ETATS.includes(etat) ? etat : 'live'}.png`;
}

const ACCENTS: Readonly<Record<string, string>> = {
  success: '#22c55e',
  cyan: '#67e8f9',
  violet: '#a78bfa',
  error: '#ef4444',
  orange: '#f59e0b',
};
export function couleurAccent(accent: string): string {
  return Object.hasOwn(ACCENTS, accent) ? ACCENTS[accent] : ACCENTS.cyan;
}

// ---------------------------------------------------------------------------------------------------
// Phrases.

const PHRASES: Readonly<Record<string, Readonly<Record<string, string | readonly string[]>>>> = {
  fr: {
    widgetLivraison: [
      "J'ai déposé ton {type} au centre, à toi de jouer !",
      'Voilà ton {type} ! Je te le laisse, personnalise-le bien.',
      'Livraison ! Ton {type} est posé au centre.',
    ],
  },
};

/** A phrase of the mascot: the language's table, else French; a list gives one of its phrases at random. */
export function phraseVellimo(cle: string, langue = 'fr', parametres: Record<string, string> = {}, hasard = Math.random): string {
  const table = Object.hasOwn(PHRASES, langue) ? PHRASES[langue] : PHRASES.fr;
  let entree = Object.hasOwn(table, cle) ? table[cle] : undefined;
  if (entree === undefined && table !== PHRASES.fr && Object.hasOwn(PHRASES.fr, cle)) entree = PHRASES.fr[cle];
  if (entree === undefined) return `[Vellimo:${cle}]`;
  const texte = typeof entree === 'string' ? entree : entree[Math.min(entree.length - 1, Math.floor(hasard() * entree.length))];
  return texte.replace(/\{(\w+)\}/g, (tout, nom: string) => (Object.hasOwn(parametres, nom) ? parametres[nom] : tout));
}

// ---------------------------------------------------------------------------------------------------
// Starting an animation (dashboard).

export interface OptionsVellimo {
  message?: string;
  accent?: string;
  x?: number | null;
  y?: number | null;
  type?: string;
  onAction?: (() => void) | null;
  widgetLabel?: string;
  widgetLargeur?: number;
  widgetHauteur?: number;
}

function payload(animation: AnimationVellimo, triggerId: number): PayloadVellimo {
  const { onAction: _, ...envoye } = animation;
  return { ...envoye, triggerId };
}

export function declencherVellimo(etat: string, options: OptionsVellimo = {}): void {
  const animation: AnimationVellimo = {
    etat,
    message: options.message ?? '',
    accent: options.accent ?? 'cyan',
    x: options.x ?? null,
    y: options.y ?? null,
    type: options.type ?? 'celebration',
    onAction: options.onAction ?? null,
    widgetLabel: options.widgetLabel ?? 'Widget',
    widgetLargeur: options.widgetLargeur ?? 480,
    widgetHauteur: options.widgetHauteur ?? 270,
  };
  // Strictly increasing, so two triggers within one millisecond still play twice.
  const triggerId = Math.max(Date.now(), get(vellimoTriggerId) + 1);
  vellimoAnimation.set(animation);
  vellimoTriggerId.set(triggerId);
  if (estDiffusion) return;
  const envoi = payload(animation, triggerId);
  emit('vellimo:animation', envoi).catch(() => {});
  invoke('pousser_animation_vellimo', { animation: envoi }).catch(() => {});
}

/** The widget-creation card's delivery: the carried box is always the default 480x270 "Widget". */
export function livrerWidgetVellimo(x: number, y: number, message = '', action: (() => void) | null = null): void {
  declencherVellimo('clip', { accent: 'success', type: 'delivery', x, y, message, onAction: action });
}

export function effacerVellimo(): void {
  vellimoAnimation.set(null);
}

// ---------------------------------------------------------------------------------------------------
// Receiving (broadcast page): the host event in the broadcast window, "/etat" everywhere.

const nombre = (v: unknown, defaut: number) => (typeof v === 'number' && Number.isFinite(v) ? v : defaut);
const texte = (v: unknown, defaut: string) => (typeof v === 'string' ? v : defaut);

// The last trigger ids played: the host event and "/etat" bring the same animation, in either order.
const joues: number[] = [];

/** A received payload; one without `etat`, or one already played, changes nothing. */
export function appliquerAnimationVellimo(recu: unknown): void {
  if (recu === null || typeof recu !== 'object') return;
  const p = recu as Partial<Record<keyof PayloadVellimo, unknown>>;
  if (typeof p.etat !== 'string' || p.etat === '') return;
  const triggerId = nombre(p.triggerId, Date.now());
  if (joues.includes(triggerId)) return;
  joues.push(triggerId);
  if (joues.length > 16) joues.shift();
  vellimoAnimation.set({
    etat: p.etat,
    message: texte(p.message, ''),
    accent: texte(p.accent, 'cyan'),
    x: nombre(p.x, 960),
    y: nombre(p.y, 540),
    type: texte(p.type, 'celebration'),
    onAction: null,
    widgetLabel: texte(p.widgetLabel, 'Widget'),
    widgetLargeur: nombre(p.widgetLargeur, 480),
    widgetHauteur: nombre(p.widgetHauteur, 270),
  });
  vellimoTriggerId.set(triggerId);
  // One line per animation (a widget created or deleted): what a streamer's log shows of the mascot, and what
  // a window that paints too late to film its short flight still records.
  console.log(`[Vellimo] Animation ${p.etat} (${triggerId})`);
}

let ecoute: Desabonnement | null = null;

export function demarrerEcouteVellimo(): void {
  if (ecoute) return;
  try {
    ecoute = listen('vellimo:animation', (e) => appliquerAnimationVellimo(e.payload));
  } catch {
    console.log('[Vellimo] Pas d’interface d’événements de l’hôte : la mascotte est synchronisée par le WebSocket seulement.');
  }
}

export function arreterEcouteVellimo(): void {
  ecoute?.();
  ecoute = null;
}
