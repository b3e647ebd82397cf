// The speedrun engine as the widget's options reach it: load a script or splits, start, stop, and the
// automatic actions. The speedrun feature grows this store; failures of load, start and stop are kept
// here and thrown to the caller.
import { get, writable } from 'svelte/store';
import { invoke } from '../hote';

export interface ReglageAsl {
  id: string;
  value: unknown;
  [champ: string]: unknown;
}

export interface ActionsAuto {
  start: boolean;
  split: boolean;
  reset: boolean;
}

export const estActif = writable(false);
export const erreurSpeedrun = writable<string | null>(null);

async function appeler<T>(commande: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return await invoke<T>(commande, args);
  } catch (erreur) {
    erreurSpeedrun.set(String(erreur));
    throw erreur;
  }
}

export const chargerScriptAsl = (chemin: string) => appeler<ReglageAsl[]>('speedrun_charger_asl', { path: chemin });
export const chargerSplitsLss = (chemin: string) =>
  appeler<{ segments: unknown[]; nomJeu?: string; nomCategorie?: string }>('speedrun_charger_lss', { path: chemin });

export async function demarrerSpeedrun(totalSplits: number, actions: ActionsAuto): Promise<void> {
  await appeler('speedrun_demarrer', { totalSplits, ...actions });
  estActif.set(true);
}

export async function arreterSpeedrun(): Promise<void> {
  await appeler('speedrun_arreter');
  estActif.set(false);
}

export async function majActionsAuto(actions: ActionsAuto): Promise<void> {
  try {
    await invoke('speedrun_maj_settings', { ...actions });
  } catch (erreur) {
    erreurSpeedrun.set(String(erreur));
  }
}

/** The timer's state as the widget draws it (phase, current split…); the speedrun feature fills it. */
export const etatSpeedrun = writable<Record<string, unknown>>({});

export function snapshotSpeedrun(): Record<string, unknown> {
  return { ...get(etatSpeedrun), actif: get(estActif) };
}

/** On the broadcast page: the received members laid over the widget's state. */
export function hydrerSpeedrunDiffusion(valeur: unknown): void {
  if (valeur === null || typeof valeur !== 'object') return;
  etatSpeedrun.update((etat) => ({ ...etat, ...(valeur as Record<string, unknown>) }));
  const actif = (valeur as { actif?: unknown }).actif;
  if (typeof actif === 'boolean') estActif.set(actif);
}
