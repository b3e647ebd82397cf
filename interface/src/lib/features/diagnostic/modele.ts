// What a diagnostic run is made of: the eight checks of the broadcast chain in their fixed order, their
// entries as the card shows them, and the records the core answers. Names and details are French
// literals: the report is read by whoever helps the streamer, whatever the interface language.

export type StatutTest = 'en_attente' | 'en_cours' | 'succes' | 'echec' | 'attention';

export interface TestDiagnostic {
  id: string;
  nom: string;
  statut: StatutTest;
  detail: string;
  dureeMs: number | null;
}

/** What a check found; a field left out keeps the entry's value. */
export interface Issue {
  statut?: StatutTest;
  detail?: string;
  dureeMs?: number | null;
}

export type { InfosSysteme, ProcessusPort, ResultatTestHttp, ResultatTestHttpCorps } from '../../base/hote';

/** The overlay server's preferred port, the one another program may hold. */
export const PORT_DIFFUSION = 4321;
export const DELAI_OUVERTURE_WS_MS = 3000;
export const DELAI_SNAPSHOT_MS = 5000;
export const PAUSE_MS = 300;
/** The program's own overlay source in OBS. */
export const SOURCE_QIV = 'QIV';

export const DEFINITIONS_TESTS: readonly { id: string; nom: string }[] = [
  { id: 'serveur_diffusion', nom: 'Serveur de diffusion' },
  { id: 'port_libre', nom: 'Port 4321' },
  { id: 'url_diffusion', nom: 'URL diffusion accessible' },
  { id: 'assets_diffusion', nom: 'Assets JS/CSS diffusion' },
  { id: 'websocket_etat', nom: 'WebSocket /etat' },
  { id: 'snapshot_recu', nom: 'Snapshot reçu' },
  { id: 'obs_websocket', nom: 'OBS WebSocket (4455)' },
  { id: 'source_qiv', nom: 'Source QIV dans OBS' },
];

export function testsInitiaux(): TestDiagnostic[] {
  return DEFINITIONS_TESTS.map(({ id, nom }) => ({ id, nom, statut: 'en_attente', detail: '', dureeMs: null }));
}

/** The entry with the found values put in. */
export function appliquerIssue(test: TestDiagnostic, issue: Issue): TestDiagnostic {
  return {
    ...test,
    ...(issue.statut !== undefined && { statut: issue.statut }),
    ...(issue.detail !== undefined && { detail: issue.detail }),
    ...(issue.dureeMs !== undefined && { dureeMs: issue.dureeMs }),
  };
}

export const estTermine = (statut: StatutTest): boolean => statut === 'succes' || statut === 'echec' || statut === 'attention';
