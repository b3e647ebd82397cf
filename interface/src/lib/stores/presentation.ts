// The streamer presentation as the overlays push reads it. The presentation feature fills these stores
// and builds the snapshot; until it does, nothing is being presented.
import { writable } from 'svelte/store';

export const streamersPresentation = writable<unknown[]>([]);
export const configPresentation = writable<unknown>(null);
export const presenceViewers = writable<Record<string, unknown>>({});

export function snapshotPresentation(): unknown {
  return null;
}
