// Short messages that tell the user how an action ended, shown in one column at the top right.
import { writable } from 'svelte/store';

export type TypeNotification = 'succes' | 'erreur' | 'info' | 'attention';

export interface Notification {
  id: number;
  message: string;
  /** One of the four kinds; any other text is shown without a colour. */
  type: TypeNotification | (string & {});
  /** Milliseconds before automatic removal; 0 or less keeps it until closed. */
  duree: number;
}

/** The notifications shown, oldest first. Never saved. */
export const notifications = writable<Notification[]>([]);

let dernierId = 0;

export function fermerNotification(id: number): void {
  notifications.update((liste) => sansNotification(liste, id));
}

export function sansNotification(liste: readonly Notification[], id: number): Notification[] {
  return liste.filter((n) => n.id !== id);
}

/** Shows a message; the default duration belongs to this operation, whatever the kind. */
export function notifier(message: string, type: Notification['type'] = 'info', duree = 4000): number {
  const id = ++dernierId;
  notifications.update((liste) => [...liste, { id, message, type, duree }]);
  if (duree > 0) setTimeout(() => fermerNotification(id), duree);
  return id;
}

export function notifierSucces(message: string, duree = 4000): number {
  return notifier(message, 'succes', duree);
}

export function notifierErreur(message: string, duree = 6000): number {
  return notifier(message, 'erreur', duree);
}

export function notifierInfo(message: string, duree = 4000): number {
  return notifier(message, 'info', duree);
}

export function notifierAttention(message: string, duree = 5000): number {
  return notifier(message, 'attention', duree);
}
