import { get } from 'svelte/store';
import { describe, expect, it, vi } from 'vitest';
import { chargerObs, preparerTestsObs } from '../../test/store-obs';
import { mesuresEntre, type StatistiquesStream } from './stats';

preparerTestsObs();

const STATS: StatistiquesStream = {
  cpu: 12.5,
  fps: 30,
  tempsRendu: 4.2,
  framesRenduSautees: 0,
  framesRenduTotal: 1000,
  framesSortieSautees: 0,
  framesSortieTotal: 1000,
  streamActif: true,
  streamOctets: 1_000_000,
  streamDuree: 60_000,
  streamCongestion: 0,
  streamReconnect: false,
};
const mesure = (t: number, champs: Partial<StatistiquesStream> = {}) => ({ t, reponse: { ...STATS, ...champs } });

describe('mesuresEntre', () => {
  it.each([
    ['625000 more bytes in 1 s while live', mesure(0), mesure(1000, { streamOctets: 1_625_000 }), 5000],
    ['the same over 2 s', mesure(0), mesure(2000, { streamOctets: 1_625_000 }), 2500],
    ['rounded to the nearest kbps', mesure(0), mesure(1000, { streamOctets: 1_000_190 }), 2],
    ['fewer bytes (a new stream) count as none', mesure(0), mesure(1000, { streamOctets: 10 }), 0],
    ['the previous answer offline', mesure(0, { streamActif: false }), mesure(1000, { streamOctets: 1_625_000 }), 0],
    ['this answer offline', mesure(0), mesure(1000, { streamActif: false, streamOctets: 1_625_000 }), 0],
    ['no time gone by', mesure(1000), mesure(1000, { streamOctets: 1_625_000 }), 0],
  ])('%s → %i kbps', (_, a, b, kbps) => {
    expect(mesuresEntre(a, b).kbps).toBe(kbps);
  });

  it('counts the frames lost since the previous answer, and nothing without one', () => {
    const apres = mesure(1000, { framesSortieSautees: 3, framesSortieTotal: 1100, framesRenduSautees: 1, framesRenduTotal: 1000 });
    expect(mesuresEntre(mesure(0), apres)).toEqual({ kbps: 0, pctSortie: 3, pctRendu: 0 });
    expect(mesuresEntre(null, apres)).toEqual({ kbps: 0, pctSortie: 0, pctRendu: 0 });
  });
});

describe('statistics polling', () => {
  it('polls at once then every second while open, keeps 120 samples across closes, and starts a reopening at 0 kbps', async () => {
    let octets = 0;
    const { obs, stats, pont } = await chargerObs({ obs_stats_stream: () => ({ ...STATS, streamOctets: (octets += 625_000) }) });
    obs.etatConnexion.set('connecte');
    const arreter = stats.demarrerPollingStats();
    expect(stats.demarrerPollingStats()).toBe(arreter);
    await vi.advanceTimersByTimeAsync(0);
    expect(pont.commandes()).toEqual(['obs_stats_stream']);
    await vi.advanceTimersByTimeAsync(130_000);
    arreter();
    const h = get(stats.historiqueStats);
    expect(h).toHaveLength(120);
    expect([h[0].kbps, h.at(-1)!.kbps, get(stats.debitKbps)]).toEqual([5000, 5000, 5000]);
    const envoyes = pont.commandes().length;
    await vi.advanceTimersByTimeAsync(10_000);
    expect(pont.commandes()).toHaveLength(envoyes);

    stats.demarrerPollingStats();
    await vi.advanceTimersByTimeAsync(0);
    expect(get(stats.historiqueStats)).toHaveLength(120);
    expect(get(stats.debitKbps)).toBe(0);
    stats.arreterPollingStats();
  });

  it('adds no sample while OBS is disconnected or when a poll fails, and reads the viewers every 10th poll', async () => {
    const { obs, stats, pont } = await chargerObs({ obs_stats_stream: { ...STATS, framesSortieSautees: 2, framesSortieTotal: 400 } });
    const viewers = vi.fn(async () => null);
    stats.demarrerPollingStats(viewers);
    await vi.advanceTimersByTimeAsync(3000);
    expect([pont.commandes(), get(stats.historiqueStats), get(stats.statsActuelles)]).toEqual([[], [], null]);
    obs.etatConnexion.set('connecte');
    await vi.advanceTimersByTimeAsync(10_000);
    expect(get(stats.historiqueStats)).toHaveLength(10);
    expect(viewers).toHaveBeenCalledTimes(1);
    expect(get(stats.pctFramesSortieGlobal)).toBe(0.5);
    pont.reponses.obs_stats_stream = new Error('Non connecté à OBS');
    await vi.advanceTimersByTimeAsync(3000);
    expect(get(stats.historiqueStats)).toHaveLength(10);
    expect(console.warn).toHaveBeenCalledWith('[Stats] Poll échoué :', 'Non connecté à OBS');
    stats.arreterPollingStats();
  });
});
