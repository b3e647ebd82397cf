// The community store, as far as the stream statistics need it: the live stream's information and its
// viewer count.
import { derived, writable } from 'svelte/store';
import { invoke } from '../hote';
import { chargerTokens } from './twitch/coffre';

export interface StreamInfo {
  viewer_count?: number;
  started_at?: string;
  [champ: string]: unknown;
}

export const streamInfo = writable<StreamInfo | null>(null);
export const nombreViewers = derived(streamInfo, (s) => s?.viewer_count ?? 0);

export async function chargerStreamInfo(): Promise<StreamInfo | null> {
  const tokens = await chargerTokens();
  if (!tokens?.access_token || !tokens.broadcaster_id) return null;
  try {
    const info = await invoke<StreamInfo | null>('twitch_get_stream_info', {
      accessToken: tokens.access_token,
      broadcasterId: tokens.broadcaster_id,
    });
    streamInfo.set(info);
    return info;
  } catch (erreur) {
    if (erreur === 'rate_limite') console.warn('[Communaute] Rate limit Twitch — retry plus tard');
    else console.warn('[Communaute] chargerStreamInfo échoué :', erreur);
    return null;
  }
}
