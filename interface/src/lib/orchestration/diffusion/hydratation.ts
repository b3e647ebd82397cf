// The broadcast page's receiving halves: a chat, input-viewer or overlays value from the dashboard
// written into the page's stores. A member present (even as null) is applied; an absent one leaves its
// store as it was.
import { get, type Writable } from 'svelte/store';
import { chatConnecte, chatMessages, chatStyle, type MessageChat } from '../../features/chat/store';
import { captureInputActive, etatManette, etatSouris, numpadFlash, touchesPressees } from '../../features/input-viewer/store';
import {
  bandeauPremierDiffusionStore,
  clipDiffusionStore,
  commandeDiffusionStore,
  ecranAttenteDiffusionStore,
  justChattingDiffusionStore,
  objectifsDiffusionStore,
  objectifsVides,
  padNumeriqueDiffusionStore,
  TITRE_JUST_CHATTING_DEFAUT,
  type SnapshotObjectifs,
} from '../../features/diffusion/stores';
import { hydraterPlanningDiffusion } from '../../features/planning/store';
import { hydraterPresentationDiffusion } from '../../features/presentation/store';
import { hydraterSpeedrun } from '../../features/speedrun/store';
import { estLangue, langueStore } from '../../base/textes';
import { estFormatDate, formatDateStore } from '../../features/preferences/store';
import { estDefini } from '../../base/role';

type Objet = Record<string, unknown>;
const estObjet = (v: unknown): v is Objet => v !== null && typeof v === 'object' && !Array.isArray(v);

// Every push carries the whole list again (up to 200 messages, ten times a second in a busy chat). A message
// keeps its received object while its id and picture are those of the last push (the picture is the only
// part that changes once it is stored), so the widget's keyed rows see no change and only new rows are drawn.
function messagesRecus(recus: readonly MessageChat[]): MessageChat[] {
  const precedents = new Map<string, MessageChat>();
  for (const m of get(chatMessages)) if (typeof m?.id === 'string') precedents.set(m.id, m);
  return recus.map((m) => {
    const avant = typeof m?.id === 'string' ? precedents.get(m.id) : undefined;
    return avant !== undefined && (avant.avatar_url ?? null) === (m.avatar_url ?? null) ? avant : m;
  });
}

// Every push carries the style too, as a new object: taken as a change, it made the widget draw all its rows
// again ten times a second. Its members are plain values.
function memesMembres(a: Objet, b: Objet): boolean {
  const cles = Object.keys(a);
  return cles.length === Object.keys(b).length && cles.every((cle) => Object.hasOwn(b, cle) && Object.is(a[cle], b[cle]));
}

export function hydrerChatDiffusion(chat: unknown): void {
  if (!estDefini(chat) || !estObjet(chat)) return;
  if (Array.isArray(chat.messages)) chatMessages.set(messagesRecus(chat.messages));
  if (estObjet(chat.style) && !memesMembres(chat.style, get(chatStyle))) chatStyle.set(chat.style);
  if (typeof chat.connecte === 'boolean') chatConnecte.set(chat.connecte);
  const n = Array.isArray(chat.messages) ? chat.messages.length : 0;
  console.log(`[ChatSync] Hydratation diffusion : ${n} message(s), connecte=${chat.connecte}`);
}

// The widget reads whatever arrives defensively: the values are written as they were received.
const storesInputViewer = [
  ['touchesPressees', touchesPressees],
  ['etatSouris', etatSouris],
  ['etatManette', etatManette],
  ['numpadFlash', numpadFlash],
  ['captureActive', captureInputActive],
] as unknown as [string, Writable<unknown>][];

export function hydrerInputViewerDiffusion(etat: unknown): void {
  if (!estDefini(etat) || !estObjet(etat)) return;
  for (const [cle, store] of storesInputViewer) if (cle in etat) store.set(etat[cle]);
}

// Each member: its store and how the received value becomes the stored one (undefined: left as it was).
const regles: [string, Writable<never>, (v: unknown) => unknown][] = [
  ['clip', clipDiffusionStore as Writable<never>, (v) => (estDefini(v) ? v : null)],
  ['bandeau', bandeauPremierDiffusionStore as Writable<never>, (v) => (estDefini(v) ? v : null)],
  ['commande', commandeDiffusionStore as Writable<never>, (v) => (estDefini(v) ? v : null)],
  ['pad', padNumeriqueDiffusionStore as Writable<never>, (v) => (estDefini(v) ? v : null)],
  ['ecranAttente', ecranAttenteDiffusionStore as Writable<never>, (v) => v],
  [
    'justChatting',
    justChattingDiffusionStore as Writable<never>,
    (v) =>
      estDefini(v)
        ? {
            justChattingActif: (v as Objet).justChattingActif ?? false,
            titrePersonnalise: (v as Objet).titrePersonnalise ?? TITRE_JUST_CHATTING_DEFAUT,
          }
        : undefined,
  ],
  ['objectifs', objectifsDiffusionStore as Writable<never>, (v) => (estDefini(v) ? v : objectifsVides())],
];

/** The dashboard's language and date format: the overlay page speaks and dates as the dashboard does. */
export function hydraterInterfaceDiffusion(valeur: unknown): void {
  if (!estObjet(valeur)) return;
  if (estLangue(valeur.langue)) {
    langueStore.set(valeur.langue);
    if (typeof document !== 'undefined') document.documentElement.lang = valeur.langue;
  }
  if (estFormatDate(valeur.formatDate)) formatDateStore.set(valeur.formatDate);
}

// Members handed whole to their feature's own hydration.
const hydratations: [string, (v: unknown) => void][] = [
  ['planning', hydraterPlanningDiffusion],
  ['presentation', hydraterPresentationDiffusion],
  ['speedrun', hydraterSpeedrun],
  ['interface', hydraterInterfaceDiffusion],
];

export function hydrerOverlaysDiffusion(overlays: unknown): void {
  if (!estDefini(overlays) || !estObjet(overlays)) return;
  for (const [cle, store, regle] of regles) {
    if (!(cle in overlays)) continue;
    const valeur = regle(overlays[cle]);
    if (valeur !== undefined) store.set(valeur as never);
  }
  for (const [cle, hydrater] of hydratations) if (cle in overlays) hydrater(overlays[cle]);

  const o = overlays as {
    ecranAttente?: { actif?: unknown };
    planning?: { actif?: unknown };
    presentation?: { actif?: unknown };
    justChatting?: { justChattingActif?: unknown };
    objectifs?: Partial<SnapshotObjectifs> | null;
    speedrun?: { actif?: unknown };
  };
  const objectifs = !!o.objectifs && ((o.objectifs.goals?.length ?? 0) > 0 || estDefini(o.objectifs.encartViewers?.actif));
  console.log(
    `[OverlaysSync] Hydratation diffusion : clip=${estDefini(overlays.clip)}, bandeau=${estDefini(overlays.bandeau)}, ` +
      `commande=${estDefini(overlays.commande)}, pad=${estDefini(overlays.pad)}, ecranAttente=${o.ecranAttente?.actif}, ` +
      `planning=${o.planning?.actif}, presentation=${o.presentation?.actif}, justChatting=${o.justChatting?.justChattingActif}, ` +
      `objectifs=${objectifs}, speedrun=${o.speedrun?.actif}`,
  );
}
