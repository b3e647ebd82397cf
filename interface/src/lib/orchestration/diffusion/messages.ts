// What the broadcast page does with one value received on "/etat": five tests, all made, in this order;
// every one that matches acts, so one message may feed several stores.
import { estDefini } from '../../base/role';
import type { ValeurOverlays } from '../sync/sources';

/** A value of "/etat": what the dashboard pushed, relayed unchanged by the overlay server. */
type MessageEtat = {
  widgets?: unknown;
  __vellimo?: unknown;
  __chat?: unknown;
  __inputViewer?: unknown;
  __overlays?: Partial<ValeurOverlays> | null;
};

export interface ActionsMessage {
  scenes(snapshot: Record<string, unknown>): void;
  vellimo(animation: unknown): void;
  chat(chat: unknown): void;
  inputViewer(etat: unknown): void;
  overlays(overlays: Partial<ValeurOverlays>): void;
}

export function distribuerMessage(valeur: unknown, actions: ActionsMessage): void {
  if (valeur === null || typeof valeur !== 'object') return;
  // The one place a received value is taken as what the dashboard built.
  const message = valeur as MessageEtat;
  if (Array.isArray(message.widgets)) actions.scenes(message);
  if (estDefini(message.__vellimo)) actions.vellimo(message.__vellimo);
  if (estDefini(message.__chat)) actions.chat(message.__chat);
  if (estDefini(message.__inputViewer)) actions.inputViewer(message.__inputViewer);
  if (estDefini(message.__overlays)) actions.overlays(message.__overlays);
}
