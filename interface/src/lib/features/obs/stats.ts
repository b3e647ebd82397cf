// The stream's health as the statistics card shows it: OBS's output statistics polled every second while
// the card is open, the bitrate and frame losses computed between two answers, and the last 120 samples.
// The values outlive the card; the polling does not (no timer runs while nobody looks).
import { derived, get, writable } from 'svelte/store';
import { invoke, type StatistiquesStream } from '../../base/hote';
import { estConnecte } from './etat';

export type { StatistiquesStream };

export interface EchantillonStats {
  t: number;
  kbps: number;
  pctSortie: number;
  pctRendu: number;
  cpu: number;
  fps: number;
  congestion: number;
}

export const INTERVALLE_STATS_MS = 1000;
export const LONGUEUR_HISTORIQUE = 120;
/** Every this many polls, the viewer count is read from Twitch as well. */
export const POLLS_PAR_VIEWERS = 10;

export const statsActuelles = writable<StatistiquesStream | null>(null);
export const historiqueStats = writable<EchantillonStats[]>([]);
export const debitKbps = derived(historiqueStats, (h) => h.at(-1)?.kbps ?? 0);
export const pctFramesSortieGlobal = derived(statsActuelles, (s) =>
  s && s.framesSortieTotal > 0 ? (s.framesSortieSautees / s.framesSortieTotal) * 100 : 0,
);
export const pctFramesRenduGlobal = derived(statsActuelles, (s) =>
  s && s.framesRenduTotal > 0 ? (s.framesRenduSautees / s.framesRenduTotal) * 100 : 0,
);

interface Mesure {
  reponse: StatistiquesStream;
  t: number;
}

/** The figures of one answer against the one before: the bitrate (only when both were live and time
 * went by) and the share of frames lost since then. */
export function mesuresEntre(
  precedente: Mesure | null,
  actuelle: Mesure,
): Pick<EchantillonStats, 'kbps' | 'pctSortie' | 'pctRendu'> {
  if (!precedente) return { kbps: 0, pctSortie: 0, pctRendu: 0 };
  const a = precedente.reponse;
  const b = actuelle.reponse;
  const secondes = (actuelle.t - precedente.t) / 1000;
  const kbps =
    a.streamActif && b.streamActif && secondes > 0
      ? Math.round((Math.max(0, b.streamOctets - a.streamOctets) * 8) / 1000 / secondes)
      : 0;
  const part = (perdues: number, total: number) => (total > 0 ? (perdues / total) * 100 : 0);
  return {
    kbps,
    pctSortie: part(b.framesSortieSautees - a.framesSortieSautees, b.framesSortieTotal - a.framesSortieTotal),
    pctRendu: part(b.framesRenduSautees - a.framesRenduSautees, b.framesRenduTotal - a.framesRenduTotal),
  };
}

let precedente: Mesure | null = null;
let compteurPolls = 0;
let intervalle: ReturnType<typeof setInterval> | null = null;
// What every 10th poll calls to refresh the viewer count (the community store's reader).
let chargerViewers: () => Promise<unknown> = async () => null;

export async function pollerStats(maintenant: () => number = Date.now): Promise<void> {
  if (!get(estConnecte)) return;
  let reponse: StatistiquesStream;
  try {
    reponse = await invoke('obs_stats_stream');
  } catch (erreur) {
    console.warn('[Stats] Poll échoué :', erreur);
    return;
  }
  const actuelle = { reponse, t: maintenant() };
  const mesures = mesuresEntre(precedente, actuelle);
  precedente = actuelle;
  statsActuelles.set(reponse);
  historiqueStats.update((h) =>
    [
      ...h,
      { t: actuelle.t, ...mesures, cpu: reponse.cpu, fps: reponse.fps, congestion: reponse.streamCongestion },
    ].slice(-LONGUEUR_HISTORIQUE),
  );
  compteurPolls += 1;
  if (compteurPolls % POLLS_PAR_VIEWERS === 0) chargerViewers().catch(() => {});
}

/** Starts the polling (once) and answers its stop. The first answer after a start has no predecessor. */
export function demarrerPollingStats(viewers: () => Promise<unknown> = async () => null): () => void {
  chargerViewers = viewers;
  if (intervalle === null) {
    precedente = null;
    compteurPolls = 0;
    void pollerStats();
    intervalle = setInterval(() => void pollerStats(), INTERVALLE_STATS_MS);
  }
  return arreterPollingStats;
}

export function arreterPollingStats(): void {
  if (intervalle !== null) clearInterval(intervalle);
  intervalle = null;
}
