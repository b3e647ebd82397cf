// The community store, as far as the stream statistics read it: the live stream's information and its
// viewer count. The rest of the community (followers, subscribers, moderation, polling) joins it here.
import { derived, writable } from 'svelte/store';
import { invoke } from '../hote';
import { appelHelixAvecRefresh, chargerTokens } from './twitch';

/** One live stream, as Twitch describes it. */
export interface StreamInfo {
  id: string;
  user_id: string;
  user_login: string;
  user_name: string;
  game_id: string;
  game_name: string;
  type: string;
  title: string;
  viewer_count: number;
  started_at: string;
  language: string;
  thumbnail_url: string;
  tags: string[];
}

/** The last stream information, or null when offline or never read. */
export const streamInfo = writable<StreamInfo | null>(null);
export const nombreViewers = derived(streamInfo, (s) => s?.viewer_count ?? 0);

export async function chargerStreamInfo(): Promise<StreamInfo | null> {
  const tokens = await chargerTokens();
  if (!tokens?.access_token || !tokens.broadcaster_id) return null;
  try {
    const info = await appelHelixAvecRefresh((accessToken) =>
      invoke<StreamInfo | null>('twitch_get_stream_info', { accessToken, broadcasterId: tokens.broadcaster_id }),
    );
    streamInfo.set(info);
    return info;
  } catch (erreur) {
    if (erreur === 'rate_limite') console.warn('[Communaute] Rate limit Twitch — retry plus tard');
    else console.warn('[Communaute] chargerStreamInfo échoué :', erreur);
    return null;
  }
}
