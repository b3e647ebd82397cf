// The presentation card's follower search and its number display.
import type { Follower } from '../communaute';
import type { StreamerPresente } from './store';

/** Followers not listed yet matching the query, best first (20), or the first 100 with an empty query. */
export function rechercherFollowers(followers: readonly Follower[], liste: readonly StreamerPresente[], requete: string) {
  const ids = new Set(liste.map((s) => s.userId).filter(Boolean));
  const logins = new Set(liste.map((s) => s.login));
  const libres = followers.filter((f) => !ids.has(f.user_id) && !logins.has(f.user_login.toLowerCase()));
  const q = requete.trim().toLowerCase();
  if (!q) {
    const resultats = libres.slice(0, 100);
    return { resultats, dePlus: followers.length - resultats.length };
  }
  const score = (f: Follower) => {
    const [n, l] = [f.user_name.toLowerCase(), f.user_login.toLowerCase()];
    if (n === q || l === q) return 0;
    if (n.startsWith(q) || l.startsWith(q)) return 1;
    return 2;
  };
  const resultats = libres
    .filter((f) => f.user_name.toLowerCase().includes(q) || f.user_login.toLowerCase().includes(q))
    .map((f) => ({ f, s: score(f) }))
    .sort((a, b) => a.s - b.s || a.f.user_name.localeCompare(b.f.user_name))
    .slice(0, 20)
    .map(({ f }) => f);
  return { resultats, dePlus: 0 };
}

/** "—", the plain number, or one decimal with "K" from 1 000 and "M" from 1 000 000. */
export function formaterCompte(valeur: number | null | undefined): string {
  if (valeur === null || valeur === undefined) return '—';
  if (valeur >= 1000000) return `${(valeur / 1000000).toFixed(1)}M`;
  if (valeur >= 1000) return `${(valeur / 1000).toFixed(1)}K`;
  return String(valeur);
}
