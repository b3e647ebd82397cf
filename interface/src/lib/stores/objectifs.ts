// The goals of the active scene and the channel totals they follow (the viewer count is the community
// store's), as the overlays push reads them. The goals feature fills these stores and builds the
// snapshot; until it does there is none.
import { writable } from 'svelte/store';

export const objectifsStore = writable<unknown>(null);
export const totalFollowers = writable<number | null>(null);
export const totalAbonnes = writable<number | null>(null);

export function snapshotObjectifs(): unknown {
  return null;
}
