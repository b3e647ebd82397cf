import { get } from 'svelte/store';
import { describe, expect, it, vi } from 'vitest';
import { VALIDATION, chargerStore, preparerTestsTwitch } from '../../test/store-twitch';
import { planifierPolling, type ResultatPoll } from './polling';

preparerTestsTwitch();

/** Polls answering `reponses` in turn, each after `duree` ms; the times (ms from start) they began. */
function sondeur(reponses: ResultatPoll[], duree = 0) {
  const debuts: number[] = [];
  const depart = Date.now();
  const sonder = () => {
    debuts.push(Date.now() - depart);
    const r = reponses.shift() ?? 'en_attente';
    return duree > 0 ? new Promise<ResultatPoll>((ok) => setTimeout(() => ok(r), duree)) : Promise.resolve(r);
  };
  return { sonder, debuts };
}

describe('the polling timer', () => {
  it.each([
    ['waits one period before the first poll and keeps it while Twitch says "en_attente"', ['en_attente', 'en_attente', 'en_attente'], [3000, 6000, 9000]],
    ['adds 5 s to the period at each "ralentir"', ['ralentir', 'en_attente', 'ralentir', 'en_attente'], [3000, 11000, 19000, 32000]],
    ['backs off on "rate_limite" and goes back to the period after', ['rate_limite', 'rate_limite', 'en_attente', 'en_attente'], [3000, 9000, 21000, 24000]],
  ] as const)('%s', async (_, reponses, attendus) => {
    const { sonder, debuts } = sondeur([...reponses]);
    const onFin = vi.fn();
    const polling = planifierPolling(sonder, { onFin });
    await vi.advanceTimersByTimeAsync(attendus.at(-1)!);
    expect(debuts).toEqual(attendus);
    polling.arreter();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(debuts).toHaveLength(attendus.length);
    expect(onFin).not.toHaveBeenCalled();
  });

  it('never overlaps: a poll lasting 20 s gives no second poll, and the end is reported once', async () => {
    const { sonder, debuts } = sondeur(['erreur', 'erreur'], 20_000);
    const onFin = vi.fn();
    planifierPolling(sonder, { onFin });
    await vi.advanceTimersByTimeAsync(23_000);
    expect(debuts).toEqual([3000]);
    expect(onFin).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(debuts).toEqual([3000]);
    expect(onFin).toHaveBeenCalledTimes(1);
  });

  it('waits for onSucces before onFin, and stops on an expired code', async () => {
    const ordre: string[] = [];
    const succes = planifierPolling(sondeur([true]).sonder, {
      onSucces: () => new Promise<void>((ok) => setTimeout(() => (ordre.push('succes'), ok()), 100)),
      onFin: () => ordre.push('fin'),
    });
    const expire = planifierPolling(sondeur(['expire']).sonder, { onFin: () => ordre.push('fin expire') });
    await vi.advanceTimersByTimeAsync(3100);
    expect(ordre).toEqual(['fin expire', 'succes', 'fin']);
    succes.arreter();
    expire.arreter();
  });
});

describe('demarrerPollingTokenTwitch', () => {
  it('signs in once Twitch approves, after the codes it was told to wait for', async () => {
    const polls = [new Error('en_attente'), new Error('ralentir'), { access_token: 'a', refresh_token: 'r', expires_in: 1 }];
    const { pont, twitch } = await chargerStore({ twitch_poller_token: () => polls.shift() ?? new Error('en_attente'), twitch_valider_token: VALIDATION });
    const onFin = vi.fn();
    twitch.demarrerPollingTokenTwitch({ deviceCode: 'appareil', onFin });
    await vi.advanceTimersByTimeAsync(3000 + 3000 + 8000);
    expect(get(twitch.twitchConnecte)).toBe(true);
    expect(onFin).toHaveBeenCalledTimes(1);
    expect(pont.appels.filter((a) => a.cmd === 'twitch_poller_token').map((a) => a.args)).toEqual(Array(3).fill({ deviceCode: 'appareil' }));
  });
});
