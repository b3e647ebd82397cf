// Cost in the page of the follower comparison at start, by hand (not run by CI):
//   node bench/communaute_comparaison.mjs [rounds]
// 2 000 followers read against a saved list of 2 000 (10 lost, 10 new), a history of 500 entries: the
// comparison, the window check, the history kept to 500, and the JSON the two saves hand to the host
// (the settings file itself is written by the core). Median and worst over the rounds, in milliseconds.

import { chargerModulesPage } from '../tests/e2e/modules-page.mjs';

const tours = Number(process.argv[2] ?? 50);
const [{ comparerFollowers, unfollowsDansFenetre, MAX_HISTORIQUE }] = await chargerModulesPage('/src/lib/features/communaute/store.ts');

const follower = (n) => ({ user_id: `${100000 + n}`, user_login: `viewer_${n}`, user_name: `Viewer_${n}`, followed_at: new Date(Date.UTC(2025, 0, 1) - n * 60000).toISOString() });
const precedents = Array.from({ length: 2000 }, (_, i) => follower(i + 10));
const actuels = [...Array.from({ length: 10 }, (_, i) => follower(i)), ...precedents.filter((_, i) => i % 200 !== 7)];
const historique = Array.from({ length: 500 }, (_, i) => ({ ...follower(50000 + i), dateDetection: '2025-01-01T00:00:00.000Z' }));
const lu = { total: actuels.length, data: actuels };

const mesures = [];
for (let t = 0; t < tours; t++) {
  const debut = performance.now();
  const { unfollows } = comparerFollowers(JSON.parse(JSON.stringify(precedents)), lu.data);
  const perdus = unfollowsDansFenetre(unfollows, lu);
  const dateDetection = new Date().toISOString();
  const suite = [...historique, ...perdus.map((f) => ({ ...f, dateDetection }))].slice(-MAX_HISTORIQUE);
  JSON.stringify({ key: 'communaute-historique-unfollows', value: suite });
  JSON.stringify({ key: 'communaute-snapshot-followers', value: lu.data });
  mesures.push(performance.now() - debut);
}
mesures.sort((a, b) => a - b);
console.log(`comparaison + sauvegardes (2000 followers, 500 historique) : médiane ${mesures[Math.floor(tours / 2)].toFixed(2)} ms, pire ${mesures.at(-1).toFixed(2)} ms sur ${tours} tours`);
