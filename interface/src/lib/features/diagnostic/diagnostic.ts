// The diagnostic run and its results. The stores live at module level: a run goes on when its card is
// closed, and the card shows the last results again when it is opened.
import { get, writable } from 'svelte/store';
import { invoke } from '../../base/hote';
import { traduire } from '../../base/textes';
import { notifierErreur, notifierSucces } from '../../base/notifications';
import { capturerConsole, entreesConsole, restaurerConsole } from './capture-console';
import { appliquerIssue, PAUSE_MS, testsInitiaux, type InfosSysteme, type Issue, type TestDiagnostic } from './modele';
import { construireRapport } from './rapport';
import {
  verifierAssets,
  verifierObs,
  verifierPage,
  verifierPort,
  verifierServeur,
  verifierSourceQiv,
  verifierWebSocketEtat,
} from './verifications';

export const tests = writable<TestDiagnostic[]>(testsInitiaux());
export const diagnosticEnCours = writable(false);
export const infosSysteme = writable<InfosSysteme | null>(null);

const pause = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

function mettreAJour(ids: readonly string[], issues: readonly Issue[]): void {
  tests.update((liste) =>
    liste.map((test) => {
      const i = ids.indexOf(test.id);
      return i < 0 ? test : appliquerIssue(test, issues[i]);
    }),
  );
}

export async function lancerDiagnostic(): Promise<void> {
  if (get(diagnosticEnCours)) return;
  diagnosticEnCours.set(true);
  capturerConsole();
  try {
    tests.set(testsInitiaux());
    try {
      infosSysteme.set(await invoke('diagnostic_infos_systeme'));
    } catch (e) {
      console.warn('[Diagnostic] Infos système indisponibles :', e);
    }
    let port: number | null = null;
    try {
      port = await invoke('diagnostic_port_serveur');
    } catch {
      // Tests 5 and 6 then report a server without port.
    }
    let url = '';
    try {
      url = await invoke('diagnostic_url_diffusion');
    } catch {
      // Tests 3 and 4 then report a missing page address.
    }

    const etapes: { ids: string[]; executer: () => Promise<Issue[]> }[] = [
      { ids: ['serveur_diffusion'], executer: async () => [await verifierServeur()] },
      { ids: ['port_libre'], executer: async () => [await verifierPort()] },
      { ids: ['url_diffusion'], executer: async () => [await verifierPage(url)] },
      { ids: ['assets_diffusion'], executer: async () => [await verifierAssets(url)] },
      { ids: ['websocket_etat', 'snapshot_recu'], executer: () => verifierWebSocketEtat(port) },
      { ids: ['obs_websocket'], executer: async () => [verifierObs()] },
      { ids: ['source_qiv'], executer: async () => [await verifierSourceQiv()] },
    ];
    for (const [n, etape] of etapes.entries()) {
      mettreAJour(
        etape.ids,
        etape.ids.map(() => ({ statut: 'en_cours', detail: '' })),
      );
      await pause(PAUSE_MS);
      mettreAJour(etape.ids, await etape.executer());
      if (n < etapes.length - 1) await pause(PAUSE_MS);
    }
  } finally {
    restaurerConsole();
    diagnosticEnCours.set(false);
  }
}

/** The report of the last run, with the console lines it captured. */
export function rapportDiagnostic(date: Date = new Date()): string {
  return construireRapport(get(tests), get(infosSysteme), entreesConsole(), date);
}

/** Copies the report to the clipboard; true when it is there. */
export async function copierRapportDiagnostic(): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(rapportDiagnostic());
    notifierSucces(traduire('diagnostic.notifRapportCopie'));
    return true;
  } catch (e) {
    console.error('[Diagnostic] Copie du rapport echouee :', e);
    notifierErreur(traduire('diagnostic.notifRapportImpossible'));
    return false;
  }
}
