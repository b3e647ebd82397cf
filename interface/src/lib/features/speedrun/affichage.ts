// The splitter widget's display rules: phase colours and labels, the progress text, the personal-best
// time format and which manual buttons show and are enabled.
import type { ActionManuelle } from './store';

export const PHASES: Record<string, { couleur: string; cle: string }> = {
  NotRunning: { couleur: '#666', cle: 'widgetSpeedrun.phaseEnAttente' },
  Running: { couleur: '#00ff88', cle: 'widgetSpeedrun.phaseEnCours' },
  Paused: { couleur: '#ffaa00', cle: 'widgetSpeedrun.phasePause' },
  Ended: { couleur: '#00aaff', cle: 'widgetSpeedrun.phaseTermine' },
};

/** "current / total": current counts from 1 while a run is on, total "?" when unknown. */
export function progressionSpeedrun(index: number, total: number): string {
  return `${index >= 0 ? index + 1 : 0} / ${total === 0 ? '?' : total}`;
}

const deux = (n: number) => String(n).padStart(2, '0');

/** A personal-best time in seconds: "—" when there is none, hours (two digits) only from one hour on. */
export function formaterTempsPb(secondes: number | null | undefined): string {
  if (secondes === null || secondes === undefined || !Number.isFinite(secondes)) return '—';
  // Halves go up: an exact x.5 ms rounds away from zero once the sign is set aside.
  const ms = Math.floor(Math.abs(secondes) * 1000 + 0.5);
  const heures = Math.floor(ms / 3_600_000);
  const minutes = Math.floor((ms % 3_600_000) / 60_000);
  const sec = Math.floor((ms % 60_000) / 1000);
  const millis = String(ms % 1000).padStart(3, '0');
  const corps = heures > 0 ? `${deux(heures)}:${deux(minutes)}:${deux(sec)}.${millis}` : `${deux(minutes)}:${deux(sec)}.${millis}`;
  return secondes < 0 ? `-${corps}` : corps;
}

export interface BoutonSpeedrun {
  cle: string;
  action: ActionManuelle;
  actif: boolean;
}

/** The manual buttons shown in a phase, in display order. */
export function boutonsSpeedrun(phase: string, index: number): BoutonSpeedrun[] {
  const enCours = phase === 'Running' || phase === 'Paused';
  const boutons: (BoutonSpeedrun & { visible: boolean })[] = [
    { cle: 'btnStart', action: 'start', visible: phase === 'NotRunning', actif: true },
    { cle: 'btnSplit', action: 'split', visible: enCours, actif: phase === 'Running' },
    { cle: 'btnSkip', action: 'skip', visible: enCours, actif: true },
    { cle: 'btnUndo', action: 'undo', visible: enCours, actif: index > 0 },
    { cle: 'btnPause', action: 'pause', visible: phase === 'Running', actif: true },
    { cle: 'btnResume', action: 'pause', visible: phase === 'Paused', actif: true },
    { cle: 'btnReset', action: 'reset', visible: phase !== 'NotRunning', actif: true },
  ];
  return boutons.filter((b) => b.visible).map(({ cle, action, actif }) => ({ cle, action, actif }));
}
