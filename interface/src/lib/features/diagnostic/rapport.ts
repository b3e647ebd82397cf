// The plain-text report the streamer pastes into a chat for whoever helps them. Its own words carry no
// accents; every line ends with "\n".
import type { EntreeConsole } from './capture-console';
import type { InfosSysteme, StatutTest, TestDiagnostic } from './modele';

const MOTS: Partial<Record<StatutTest, string>> = { succes: 'OK', echec: 'ECHEC', attention: 'ATTENTION' };

const CONSEILS: Record<string, string> = {
  serveur_diffusion: "Le serveur local n'est pas demarre. Relancer QIV Dashboard.",
  port_libre: "Le port 4321 est occupe. Fermer l'app qui l'occupe ou relancer QIV.",
  url_diffusion: "La page de diffusion n'est pas accessible. Verifier le serveur local.",
  assets_diffusion: "Les assets JS/CSS de la diffusion sont en 404. Le dossier dist/ est peut-etre mal bundle.",
  websocket_etat: "Le WebSocket /etat est injoignable. Verifier le serveur de diffusion.",
  snapshot_recu: 'Aucun snapshot recu. Le dashboard pousse-t-il les snapshots ?',
  obs_websocket: "OBS WebSocket n'est pas connecte. Verifier qu'OBS est lance (port 4455).",
  source_qiv: "La source QIV est absente ou incorrecte. Relancer l'auto-config OBS.",
};

const LIGNES_CONSOLE = 50;

const ETIQUETTES: Record<EntreeConsole['niveau'], string> = { error: '[ERR]', warn: '[WRN]', info: '[INF]', log: '[LOG]' };

/** Day/month/year and hours:minutes:seconds, as a French reader writes them. */
export function dateFrancaise(date: Date): string {
  return date.toLocaleString('fr-FR', {
    day: '2-digit',
    month: '2-digit',
    year: 'numeric',
    hour: '2-digit',
    minute: '2-digit',
    second: '2-digit',
  });
}

export function construireRapport(
  tests: readonly TestDiagnostic[],
  infos: InfosSysteme | null,
  console: readonly EntreeConsole[],
  date: Date = new Date(),
): string {
  const lignes: string[] = ['DIAGNOSTIC DIFFUSION — Tessaron', `Date: ${dateFrancaise(date)}`];
  if (infos) {
    lignes.push(`Machine: ${infos.os_version} (PID ${infos.pid}, mode ${infos.mode})`, `Version app: ${infos.version}`);
  }
  lignes.push('');
  tests.forEach((test, i) => {
    lignes.push(`${i + 1}. ${test.nom} : ${MOTS[test.statut] ?? 'N/A'}`);
    if (test.detail !== '') lignes.push(`   -> ${test.detail}`);
    if (test.dureeMs !== null) lignes.push(`   (duree: ${test.dureeMs}ms)`);
    lignes.push('');
  });
  const problemes = tests.filter((t) => t.statut === 'echec' || t.statut === 'attention').length;
  if (problemes === 0) {
    lignes.push('CONCLUSION: Tous les tests sont passes. La chaine de diffusion semble fonctionnelle.');
  } else {
    lignes.push(`CONCLUSION: ${problemes} probleme(s) detecte(s).`);
    const premierEchec = tests.find((t) => t.statut === 'echec');
    if (premierEchec) lignes.push(`Action recommandee: ${CONSEILS[premierEchec.id] ?? 'Voir les details ci-dessus.'}`);
  }
  if (console.length > 0) {
    lignes.push('', `--- CONSOLE (${console.length} message(s)) ---`);
    for (const entree of console.slice(-LIGNES_CONSOLE)) lignes.push(`${ETIQUETTES[entree.niveau]} ${entree.msg}`);
    if (console.length > LIGNES_CONSOLE) lignes.push(`... (${console.length - LIGNES_CONSOLE} message(s) plus anciens tronques)`);
  }
  return lignes.map((l) => `${l}\n`).join('');
}
