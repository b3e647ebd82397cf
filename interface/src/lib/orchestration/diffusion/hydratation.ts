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
} from '../../features/diffusion/stores';
import { hydraterPlanningDiffusion } from '../../features/planning/store';
import { hydraterPresentationDiffusion } from '../../features/presentation/store';
import { hydraterSpeedrun } from '../../features/speedrun/store';
import { estLangue, langueStore } from '../../base/textes';
import { estFormatDate, formatDateStore } from '../../features/preferences/store';
import { estDefini } from '../../base/role';
import type { ValeurOverlays } from '../sync/sources';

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

/** The dashboard's language and date format: the overlay page speaks and dates as the dashboard does. */
export function hydraterInterfaceDiffusion(valeur: unknown): void {
  if (!estObjet(valeur)) return;
  if (estLangue(valeur.langue)) {
    langueStore.set(valeur.langue);
    if (typeof document !== 'undefined') document.documentElement.lang = valeur.langue;
  }
  if (estFormatDate(valeur.formatDate)) formatDateStore.set(valeur.formatDate);
}

/** The overlays value the dashboard built (`construireOverlays`), member by member: a member present (even
 * as null) is applied, an absent one leaves its store as it was. */
export function hydrerOverlaysDiffusion(overlays: Partial<ValeurOverlays> | null | undefined): void {
  if (!estDefini(overlays) || typeof overlays !== 'object' || Array.isArray(overlays)) return;
  const { clip, bandeau, commande, pad, ecranAttente, planning, presentation, justChatting, objectifs, speedrun } = overlays;
  if ('clip' in overlays) clipDiffusionStore.set(estDefini(clip) ? clip : null);
  if ('bandeau' in overlays) bandeauPremierDiffusionStore.set(estDefini(bandeau) ? bandeau : null);
  if ('commande' in overlays) commandeDiffusionStore.set(estDefini(commande) ? commande : null);
  if ('pad' in overlays) padNumeriqueDiffusionStore.set(estDefini(pad) ? pad : null);
  if (ecranAttente !== undefined) ecranAttenteDiffusionStore.set(ecranAttente);
  if (estDefini(justChatting)) {
    justChattingDiffusionStore.set({
      justChattingActif: justChatting.justChattingActif ?? false,
      titrePersonnalise: justChatting.titrePersonnalise ?? TITRE_JUST_CHATTING_DEFAUT,
    });
  }
  if ('objectifs' in overlays) objectifsDiffusionStore.set(estDefini(objectifs) ? objectifs : objectifsVides());
  // Members handed whole to their feature's own hydration.
  if ('planning' in overlays) hydraterPlanningDiffusion(planning);
  if ('presentation' in overlays) hydraterPresentationDiffusion(presentation);
  if ('speedrun' in overlays) hydraterSpeedrun(speedrun);
  if ('interface' in overlays) hydraterInterfaceDiffusion(overlays.interface);

  const avecObjectifs = !!objectifs && ((objectifs.goals?.length ?? 0) > 0 || estDefini(objectifs.encartViewers?.actif));
  console.log(
    `[OverlaysSync] Hydratation diffusion : clip=${estDefini(clip)}, bandeau=${estDefini(bandeau)}, ` +
      `commande=${estDefini(commande)}, pad=${estDefini(pad)}, ecranAttente=${ecranAttente?.actif}, ` +
      `planning=${planning?.actif}, presentation=${presentation?.actif}, justChatting=${justChatting?.justChattingActif}, ` +
      `objectifs=${avecObjectifs}, speedrun=${speedrun?.actif}`,
  );
}
