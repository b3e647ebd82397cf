// What the community-side store tests share: a signed-in Twitch account over the in-memory bridge and
// vault, the settings file in memory, a channel audience answered page by page like Helix, and fresh
// store modules for each test.
import { vi } from 'vitest';
import { CoffreMemoire } from './coffre-memoire';
import type { Follower, PageFollowers } from '../base/hote';
import { magasinMemoire, type Reponse, type Reponses } from './pont-memoire';
import { TOKENS, TOUS_LES_SCOPES, chargerStore } from './store-twitch';

export type FollowerTest = Follower;

/** Follower n (1 is the most recent follow); older followers followed earlier. */
export function follower(n: number): FollowerTest {
  const date = new Date(Date.UTC(2025, 0, 1) - n * 60000).toISOString().replace('.000', '');
  return { user_id: `f${n}`, user_login: `follower${n}`, user_name: `Follower${n}`, followed_at: date };
}

/** Helix's follower pages of `ids` (most recent first), 100 a page, with Twitch's total. */
export function pagesFollowers(ids: readonly number[], total = ids.length): (a: { after?: string | null }) => PageFollowers {
  return (a) => {
    const debut = a.after ? Number(a.after.slice(1)) : 0;
    const data = ids.slice(debut, debut + 100).map(follower);
    // The last page has no cursor at all, as the core answers it.
    return debut + 100 < ids.length ? { total, data, pagination_cursor: `c${debut + 100}` } : { total, data };
  };
}

export type ReponseFollowers = Reponse<'twitch_get_followers'>;

export const plage = (debut: number, fin: number) => Array.from({ length: fin - debut + 1 }, (_, i) => debut + i);

/** A fresh store set, signed in with every scope, the settings file holding `parametres`. */
export async function communaute(reponses: Reponses = {}, parametres: Record<string, unknown> = {}, scopesManquants: string[] = []) {
  const coffre = new CoffreMemoire();
  coffre.deposerTokens(TOKENS);
  const magasin = magasinMemoire(parametres);
  const s = await chargerStore({ ...magasin.reponses, ...reponses }, coffre);
  s.twitch.twitchScopesManquants.set(scopesManquants);
  const C = await import('../features/communaute/store');
  return { ...s, C, magasin, scopes: TOUS_LES_SCOPES };
}

/** Lets every pending promise and the timers of `ms` run. */
export const laisser = (ms = 0) => vi.advanceTimersByTimeAsync(ms);
