// The eight checks of the broadcast chain, each turning every failure into an outcome: a failing call
// never stops a run. HTTP and OBS go through the core's commands; only the "/etat" WebSocket is the
// page's own, opened as the overlay page opens it.
import { get } from 'svelte/store';
import { invoke } from '../../base/hote';
import { etatConnexion, scenes, SCENE_PROGRAMME } from '../obs';
import {
  DELAI_OUVERTURE_WS_MS,
  DELAI_SNAPSHOT_MS,
  PORT_DIFFUSION,
  SOURCE_QIV,
  type InfosSysteme,
  type Issue,
  type ProcessusPort,
  type ResultatTestHttp,
  type ResultatTestHttpCorps,
  type StatutTest,
} from './modele';

/** A rejection as the report shows it: the command's error text unchanged. */
const texte = (erreur: unknown): string => String(erreur);

/** Milliseconds since the call, rounded. */
function chrono(): () => number {
  const debut = performance.now();
  return () => Math.round(performance.now() - debut);
}

const issue = (statut: StatutTest, detail: string, dureeMs?: number): Issue =>
  dureeMs === undefined ? { statut, detail } : { statut, detail, dureeMs };

const raison = (r: ResultatTestHttp): string => (r.erreur ? r.erreur : `HTTP ${r.status}`);

export async function verifierServeur(): Promise<Issue> {
  const duree = chrono();
  try {
    const port = await invoke('diagnostic_port_serveur');
    if (port === null || port === undefined) return issue('echec', 'Serveur non démarré — le port est inconnu', duree());
    return issue('succes', `Démarré sur le port ${port}`, duree());
  } catch (e) {
    return issue('echec', `Erreur : ${texte(e)}`, duree());
  }
}

export async function verifierPort(): Promise<Issue> {
  const duree = chrono();
  try {
    const ecoutants = await invoke('diagnostic_netstat_port', { port: PORT_DIFFUSION });
    if (ecoutants.length === 0) return issue('succes', `Port ${PORT_DIFFUSION} libre`, duree());
    let pidPropre = 0;
    try {
      pidPropre = (await invoke('diagnostic_infos_systeme')).pid;
    } catch {
      // Unknown own PID: every listener counts as another program.
    }
    const autres = ecoutants.filter((p) => p.pid !== pidPropre);
    if (autres.length === 0) {
      return issue('succes', `Port ${PORT_DIFFUSION} occupé par notre propre processus (PID ${ecoutants[0].pid})`, duree());
    }
    const liste = autres.map((p) => `PID ${p.pid}${p.processus ? ` (${p.processus})` : ''}`).join(', ');
    return issue('attention', `Port ${PORT_DIFFUSION} occupé par : ${liste}`, duree());
  } catch (e) {
    return issue('echec', `Erreur netstat : ${texte(e)}`, duree());
  }
}

export async function verifierPage(url: string): Promise<Issue> {
  if (url === '') return issue('echec', 'URL de diffusion indisponible (serveur non démarré ?)');
  const duree = chrono();
  try {
    const r = await invoke('diagnostic_test_http', { url });
    if (r.ok) return issue('succes', `HTTP ${r.status} — page accessible`, duree());
    return issue('echec', raison(r), duree());
  } catch (e) {
    return issue('echec', `Erreur : ${texte(e)}`, duree());
  }
}

interface Asset {
  type: 'JS' | 'CSS';
  adresse: string;
}

/** The page's script sources, then every link's address (whatever its rel), in document order. */
export function assetsDePage(html: string): Asset[] {
  const scripts = [...html.matchAll(/<script[^>]+src="([^"]+)"/g)].map((m) => ({ type: 'JS' as const, adresse: m[1] }));
  const liens = [...html.matchAll(/<link[^>]+href="([^"]+)"/g)].map((m) => ({ type: 'CSS' as const, adresse: m[1] }));
  return [...scripts, ...liens];
}

export async function verifierAssets(url: string): Promise<Issue> {
  if (url === '') return issue('echec', 'URL de diffusion indisponible — assets non testés');
  const duree = chrono();
  try {
    const page = await invoke('diagnostic_test_http', { url });
    if (!page.ok) return issue('echec', `Page inaccessible (HTTP ${page.status}) — assets non testés`, duree());
    const coupe = url.indexOf('/diffusion.html');
    const base = coupe < 0 ? url : url.slice(0, coupe);
    const corps = await invoke('diagnostic_test_http_body', { url });
    if (!corps.ok) return issue('echec', `Impossible de lire diffusion.html : ${raison(corps)}`, duree());
    const assets = assetsDePage(corps.body);
    if (assets.length === 0) return issue('attention', 'Aucun asset JS/CSS trouvé dans diffusion.html', duree());
    const notes: string[] = [];
    for (const asset of assets) {
      const adresse = asset.adresse.startsWith('http') ? asset.adresse : base + asset.adresse;
      const r = await invoke('diagnostic_test_http', { url: adresse });
      if (!r.ok) notes.push(`${asset.type}: ${asset.adresse} (${raison(r)})`);
    }
    if (notes.length === 0) return issue('succes', `${assets.length} asset(s) OK`, duree());
    return issue('echec', `${notes.length}/${assets.length} asset(s) manquant(s) : ${notes.join(', ')}`, duree());
  } catch (e) {
    return issue('echec', `Erreur : ${texte(e)}`, duree());
  }
}

type Evenement = { type: 'open' } | { type: 'message'; donnees: unknown } | { type: 'error' } | { type: 'close' } | { type: 'delai' };

/** The "/etat" WebSocket opens, then its first message (the stored snapshot) arrives: [socket, snapshot]. */
export async function verifierWebSocketEtat(port: number | null): Promise<[Issue, Issue]> {
  if (!port) {
    return [issue('echec', 'Serveur non démarré — WS inaccessible', 0), issue('echec', 'Serveur non démarré — test ignoré', 0)];
  }
  const ignore = issue('echec', 'WS non connecté — test ignoré', 0);
  const duree = chrono();
  let ws: WebSocket;
  try {
    ws = new WebSocket(`ws://127.0.0.1:${port}/etat`);
  } catch (e) {
    return [issue('echec', `Impossible de créer le WebSocket : ${texte(e)}`, duree()), ignore];
  }
  // Events are queued from the start, so a snapshot sent right after the opening is not missed.
  const file: Evenement[] = [];
  let reveil: (() => void) | null = null;
  const pousser = (e: Evenement) => {
    file.push(e);
    reveil?.();
  };
  ws.onopen = () => pousser({ type: 'open' });
  ws.onmessage = (m) => pousser({ type: 'message', donnees: m.data });
  ws.onerror = () => pousser({ type: 'error' });
  ws.onclose = () => pousser({ type: 'close' });
  const suivant = (delaiMs: number, retenus: Evenement['type'][]): Promise<Evenement> =>
    new Promise((resolve) => {
      const minuterie = setTimeout(() => pousser({ type: 'delai' }), delaiMs);
      const examiner = () => {
        while (file.length > 0) {
          const e = file.shift()!;
          if (e.type === 'delai' || retenus.includes(e.type)) {
            clearTimeout(minuterie);
            reveil = null;
            resolve(e);
            return;
          }
        }
      };
      reveil = examiner;
      examiner();
    });
  const fermer = () => {
    try {
      ws.close();
    } catch {
      // Already closed or never opened.
    }
  };

  const ouverture = await suivant(DELAI_OUVERTURE_WS_MS, ['open', 'error', 'close']);
  const socket =
    ouverture.type === 'open'
      ? issue('succes', 'Connecté', duree())
      : ouverture.type === 'error'
        ? issue('echec', 'Erreur de connexion', duree())
        : ouverture.type === 'close'
          ? issue('echec', 'Connexion fermée immédiatement', duree())
          : issue('echec', `Timeout (${DELAI_OUVERTURE_WS_MS}ms)`, duree());
  if (socket.statut !== 'succes') {
    fermer();
    return [socket, ignore];
  }

  const dureeSnapshot = chrono();
  const premier = await suivant(DELAI_SNAPSHOT_MS, ['message', 'error', 'close']);
  fermer();
  switch (premier.type) {
    case 'message':
      try {
        const snapshot = JSON.parse(String(premier.donnees)) as { widgets?: unknown } | null;
        const n = Array.isArray(snapshot?.widgets) ? snapshot.widgets.length : 0;
        return [socket, issue('succes', `Snapshot reçu (${n} widget(s))`, dureeSnapshot())];
      } catch {
        return [socket, issue('attention', 'Données reçues mais illisibles', dureeSnapshot())];
      }
    case 'error':
      return [socket, issue('echec', "Erreur WS pendant l'attente", dureeSnapshot())];
    case 'close':
      return [socket, issue('echec', "WS fermé pendant l'attente", dureeSnapshot())];
    default:
      return [socket, issue('echec', `Aucun snapshot en ${DELAI_SNAPSHOT_MS}ms`, dureeSnapshot())];
  }
}

export function verifierObs(): Issue {
  const etat = get(etatConnexion);
  if (etat === 'connecte') return issue('succes', 'Connecté');
  return issue('echec', `État actuel : ${etat || 'inconnu'}`);
}

// Debian's OBS has no browser source: there the program's source "QIV" captures the broadcast window.
const CAPTURE_FENETRE_LINUX = 'xcomposite_input';

export async function verifierSourceQiv(): Promise<Issue> {
  const duree = chrono();
  try {
    const kind = await invoke('diagnostic_kind_source', { nomSource: SOURCE_QIV });
    if (kind === null || kind === undefined) {
      if (get(scenes).includes(SCENE_PROGRAMME)) {
        return issue('echec', `Source '${SOURCE_QIV}' absente d'OBS (GetInputList ne la trouve pas)`, duree());
      }
      return issue('echec', `Scène '${SCENE_PROGRAMME}' introuvable dans OBS`, duree());
    }
    if (kind === 'browser_source') return issue('succes', 'browser_source présente', duree());
    const detail = `Source présente mais de type '${kind}' (attendu: browser_source)`;
    if (kind === CAPTURE_FENETRE_LINUX) {
      return issue('attention', `${detail} — cet OBS n'a pas de browser_source : la source capture la fenêtre de diffusion`, duree());
    }
    return issue('attention', detail, duree());
  } catch (e) {
    return issue('echec', `Erreur : ${texte(e)}`, duree());
  }
}
