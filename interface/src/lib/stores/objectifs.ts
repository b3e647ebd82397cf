// The goals of the active scene and the channel figures they follow, as the overlays push reads them.
// The goals feature fills these stores and builds the snapshot; until it does there is none.
import { writable } from 'svelte/store';

export const objectifsStore = writable<unknown>(null);
export const nombreViewers = writable<number | null>(null);
export const totalFollowers = writable<number | null>(null);
export const totalAbonnes = writable<number | null>(null);

export function snapshotObjectifs(): unknown {
  return null;
}
