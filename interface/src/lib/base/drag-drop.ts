// Whether files dropped on the window are imported (the sidebar's switch turns it on; every drop turns
// it off again).
import { writable } from 'svelte/store';

export const dragDropActif = writable(false);

export function desactiverDragDrop(): void {
  dragDropActif.set(false);
}

export function basculerDragDrop(): void {
  dragDropActif.update((actif) => !actif);
}
