import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PontMemoire, type Reponse, type Reponses } from '../../test/pont-memoire';
import type { EtatObs } from '../../base/hote';
import type { Issue, TestDiagnostic } from './modele';

// A WebSocket whose events the test schedules on the fake clock: each step fires at its time after the
// socket is created.
type Etape = [ms: number, evenement: 'open' | 'error' | 'close'] | [ms: number, 'message', string];
class FauxWebSocket {
  static crees: FauxWebSocket[] = [];
  static scenario: Etape[] = [];
  static refus: unknown = null;
  onopen: ((e: unknown) => void) | null = null;
  onmessage: ((e: { data: unknown }) => void) | null = null;
  onerror: ((e: unknown) => void) | null = null;
  onclose: ((e: unknown) => void) | null = null;
  fermee = false;
  constructor(readonly url: string) {
    if (FauxWebSocket.refus) throw FauxWebSocket.refus;
    FauxWebSocket.crees.push(this);
    for (const [ms, evenement, donnees] of FauxWebSocket.scenario) {
      setTimeout(() => {
        if (evenement === 'message') this.onmessage?.({ data: donnees });
        else this[`on${evenement}`]?.({});
      }, ms);
    }
  }
  close() {
    this.fermee = true;
  }
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.stubGlobal('WebSocket', FauxWebSocket);
  FauxWebSocket.crees = [];
  FauxWebSocket.scenario = [];
  FauxWebSocket.refus = null;
});
afterEach(() => {
  PontMemoire.retirer();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  vi.useRealTimers();
  document.body.innerHTML = '';
});

/** Fresh modules (fresh stores) over a bridge answering `reponses`. */
async function charger(reponses: Reponses = {}) {
  vi.resetModules();
  const pont = new PontMemoire(reponses).installer();
  const verifications = await import('./verifications');
  const diagnostic = await import('./diagnostic');
  const obs = await import('../obs');
  const capture = await import('./capture-console');
  return { pont, verifications, diagnostic, obs, capture };
}

/** Runs `action` to its end on the fake clock. */
async function jusquauBout<T>(action: Promise<T>): Promise<T> {
  let fini = false;
  const finir = () => (fini = true);
  action.then(finir, finir);
  for (let i = 0; i < 200 && !fini; i++) await vi.advanceTimersByTimeAsync(100);
  return action;
}

const echec = (message: string) => () => new Error(message);
/** What the core says of itself, with only its process id of interest here. */
const infos = (pid: number) => ({ os: 'linux', os_version: 'Debian GNU/Linux 12 (bookworm)', pid, mode: 'prod', version: '1.8.1' });

describe('the checks', () => {
  it.each<[string, Reponse<'diagnostic_port_serveur'>, Issue]>([
    ['no port', null, { statut: 'echec', detail: 'Serveur non démarré — le port est inconnu', dureeMs: 0 }],
    ['a port', 4321, { statut: 'succes', detail: 'Démarré sur le port 4321', dureeMs: 0 }],
    ['a failed call', echec('panne'), { statut: 'echec', detail: 'Erreur : panne', dureeMs: 0 }],
  ])('overlay server: %s', async (_, reponse, attendu) => {
    const { verifications } = await charger({ diagnostic_port_serveur: reponse });
    expect(await verifications.verifierServeur()).toEqual(attendu);
  });

  it.each<[string, Reponse<'diagnostic_netstat_port'>, Reponse<'diagnostic_infos_systeme'>, string, string]>([
    ['nobody listens', [], infos(77), 'succes', 'Port 4321 libre'],
    ['only this program', [{ pid: 77, processus: 'qiv-deck-2026' }], infos(77), 'succes', 'Port 4321 occupé par notre propre processus (PID 77)'],
    [
      'others, named or not',
      [
        { pid: 77, processus: 'qiv-deck-2026' },
        { pid: 12, processus: 'nginx' },
        { pid: 13, processus: '' },
        { pid: 14, processus: null },
      ],
      infos(77),
      'attention',
      'Port 4321 occupé par : PID 12 (nginx), PID 13, PID 14',
    ],
    ['own PID unknown: every listener is another program', [{ pid: 77, processus: 'qiv' }], echec('x'), 'attention', 'Port 4321 occupé par : PID 77 (qiv)'],
    ['netstat failed', echec('Port invalide'), infos(77), 'echec', 'Erreur netstat : Port invalide'],
  ])('port 4321: %s', async (_, ecoutants, infos, statut, detail) => {
    const { verifications, pont } = await charger({ diagnostic_netstat_port: ecoutants, diagnostic_infos_systeme: infos });
    expect(await verifications.verifierPort()).toMatchObject({ statut, detail });
    expect(pont.appels[0]).toEqual({ cmd: 'diagnostic_netstat_port', args: { port: 4321 } });
  });

  it.each<[string, string, Reponse<'diagnostic_test_http'> | null, Issue]>([
    ['no address', '', null, { statut: 'echec', detail: 'URL de diffusion indisponible (serveur non démarré ?)' }],
    ['ok', 'http://127.0.0.1:4321/diffusion.html', { ok: true, status: 200, erreur: null }, { statut: 'succes', detail: 'HTTP 200 — page accessible', dureeMs: 0 }],
    ['an error', '/diffusion.html?role=diffusion&wsPort=0', { ok: false, status: 0, erreur: 'URL malformée' }, { statut: 'echec', detail: 'URL malformée', dureeMs: 0 }],
    ['a status only', 'http://127.0.0.1:4321/diffusion.html', { ok: false, status: 404, erreur: null }, { statut: 'echec', detail: 'HTTP 404', dureeMs: 0 }],
    ['a failed call', 'http://127.0.0.1:4321/diffusion.html', echec('Client HTTP : x'), { statut: 'echec', detail: 'Erreur : Client HTTP : x', dureeMs: 0 }],
  ])('page address: %s', async (_, url, reponse, attendu) => {
    const { verifications } = await charger(reponse === null ? {} : { diagnostic_test_http: reponse });
    expect(await verifications.verifierPage(url)).toEqual(attendu);
  });

  // The head of the built page: its script, a module preload and two style sheets.
  const PAGE =
    '<head><script type="module" crossorigin src="/assets/diffusion-A1.js"></script>\n' +
    '<link rel="modulepreload" crossorigin href="/assets/partage-B2.js">\n' +
    '<link rel="stylesheet" crossorigin href="/assets/partage-C3.css">\n' +
    '<link rel="stylesheet" crossorigin href="http://cdn.example/diffusion-D4.css"></head>';
  const URL_PAGE = 'http://127.0.0.1:4321/diffusion.html?role=diffusion&wsPort=4321';
  const page = (body: string) => ({ ok: true, status: 200, body, erreur: null });
  it.each<
    [string, string, Reponse<'diagnostic_test_http'> | null, Reponse<'diagnostic_test_http_body'> | null, Reponse<'diagnostic_test_http'> | null, Issue]
  >([
    ['no address', '', null, null, null, { statut: 'echec', detail: 'URL de diffusion indisponible — assets non testés' }],
    ['page unreachable', URL_PAGE, { ok: false, status: 0, erreur: 'Connexion refusée' }, null, null, { statut: 'echec', detail: 'Page inaccessible (HTTP 0) — assets non testés', dureeMs: 0 }],
    ['body unreadable', URL_PAGE, { ok: true, status: 200, erreur: null }, { ok: false, status: 0, body: '', erreur: 'Timeout (5s)' }, null, { statut: 'echec', detail: 'Impossible de lire diffusion.html : Timeout (5s)', dureeMs: 0 }],
    ['no asset', URL_PAGE, { ok: true, status: 200, erreur: null }, page('<p>vide</p>'), null, { statut: 'attention', detail: 'Aucun asset JS/CSS trouvé dans diffusion.html', dureeMs: 0 }],
    ['all found', URL_PAGE, { ok: true, status: 200, erreur: null }, page(PAGE), null, { statut: 'succes', detail: '4 asset(s) OK', dureeMs: 0 }],
    [
      '2 of 4 missing',
      URL_PAGE,
      { ok: true, status: 200, erreur: null },
      page(PAGE),
      (a: { url: string }) =>
        a.url === 'http://127.0.0.1:4321/assets/partage-B2.js'
          ? { ok: false, status: 404, erreur: null }
          : a.url === 'http://cdn.example/diffusion-D4.css'
            ? { ok: false, status: 0, erreur: 'Connexion refusée' }
            : { ok: true, status: 200, erreur: null },
      {
        statut: 'echec',
        detail: '2/4 asset(s) manquant(s) : CSS: /assets/partage-B2.js (HTTP 404), CSS: http://cdn.example/diffusion-D4.css (Connexion refusée)',
        dureeMs: 0,
      },
    ],
    ['a failed call', URL_PAGE, { ok: true, status: 200, erreur: null }, echec('Client HTTP : y'), null, { statut: 'echec', detail: 'Erreur : Client HTTP : y', dureeMs: 0 }],
  ])('assets: %s', async (_, url, pageHttp, corps, asset, attendu) => {
    let premier = true;
    const { verifications, pont } = await charger({
      diagnostic_test_http: (a) => {
        if (a.url === url && premier && pageHttp !== null) return ((premier = false), typeof pageHttp === 'function' ? pageHttp(a) : pageHttp);
        return typeof asset === 'function' ? asset(a) : { ok: true, status: 200, erreur: null };
      },
      ...(corps === null ? {} : { diagnostic_test_http_body: corps }),
    });
    expect(await verifications.verifierAssets(url)).toEqual(attendu);
    if (attendu.detail?.includes('4')) {
      // Scripts first, then links; relative addresses joined to the address cut before "/diffusion.html".
      expect(pont.appels.slice(2).map((a) => a.args.url)).toEqual([
        'http://127.0.0.1:4321/assets/diffusion-A1.js',
        'http://127.0.0.1:4321/assets/partage-B2.js',
        'http://127.0.0.1:4321/assets/partage-C3.css',
        'http://cdn.example/diffusion-D4.css',
      ]);
    }
  });

  const snapshot = JSON.stringify({ cadreWidget: null, fond: null, version: 3, widgets: [{}, {}] });
  it.each<[string, number | null, Etape[], Issue, Issue]>([
    ['no port', null, [], { statut: 'echec', detail: 'Serveur non démarré — WS inaccessible', dureeMs: 0 }, { statut: 'echec', detail: 'Serveur non démarré — test ignoré', dureeMs: 0 }],
    ['port 0', 0, [], { statut: 'echec', detail: 'Serveur non démarré — WS inaccessible', dureeMs: 0 }, { statut: 'echec', detail: 'Serveur non démarré — test ignoré', dureeMs: 0 }],
    [
      'open, snapshot with widgets',
      4321,
      [[40, 'open'], [55, 'message', snapshot]],
      { statut: 'succes', detail: 'Connecté', dureeMs: 40 },
      { statut: 'succes', detail: 'Snapshot reçu (2 widget(s))', dureeMs: 15 },
    ],
    ['snapshot without widgets array', 4321, [[0, 'open'], [0, 'message', '{"widgets":3}']], { statut: 'succes', detail: 'Connecté', dureeMs: 0 }, { statut: 'succes', detail: 'Snapshot reçu (0 widget(s))', dureeMs: 0 }],
    ['not JSON', 4321, [[5, 'open'], [6, 'message', 'pas du json']], { statut: 'succes', detail: 'Connecté', dureeMs: 5 }, { statut: 'attention', detail: 'Données reçues mais illisibles', dureeMs: 1 }],
    ['nothing in 5 s', 4321, [[5, 'open']], { statut: 'succes', detail: 'Connecté', dureeMs: 5 }, { statut: 'echec', detail: 'Aucun snapshot en 5000ms', dureeMs: 5000 }],
    ['error while waiting', 4321, [[5, 'open'], [10, 'error'], [11, 'close']], { statut: 'succes', detail: 'Connecté', dureeMs: 5 }, { statut: 'echec', detail: "Erreur WS pendant l'attente", dureeMs: 5 }],
    ['closed while waiting', 4321, [[5, 'open'], [30, 'close']], { statut: 'succes', detail: 'Connecté', dureeMs: 5 }, { statut: 'echec', detail: "WS fermé pendant l'attente", dureeMs: 25 }],
    ['connection error', 4321, [[20, 'error'], [21, 'close']], { statut: 'echec', detail: 'Erreur de connexion', dureeMs: 20 }, { statut: 'echec', detail: 'WS non connecté — test ignoré', dureeMs: 0 }],
    ['closed at once', 4321, [[20, 'close']], { statut: 'echec', detail: 'Connexion fermée immédiatement', dureeMs: 20 }, { statut: 'echec', detail: 'WS non connecté — test ignoré', dureeMs: 0 }],
    ['no opening in 3 s', 4321, [[3500, 'open']], { statut: 'echec', detail: 'Timeout (3000ms)', dureeMs: 3000 }, { statut: 'echec', detail: 'WS non connecté — test ignoré', dureeMs: 0 }],
  ])('/etat WebSocket: %s', async (_, port, scenario, socket, premier) => {
    const { verifications } = await charger();
    FauxWebSocket.scenario = scenario;
    expect(await jusquauBout(verifications.verifierWebSocketEtat(port))).toEqual([socket, premier]);
    expect(FauxWebSocket.crees.map((ws) => [ws.url, ws.fermee])).toEqual(port ? [[`ws://127.0.0.1:${port}/etat`, true]] : []);
  });

  it('a WebSocket that cannot be created fails both steps', async () => {
    const { verifications } = await charger();
    FauxWebSocket.refus = new SyntaxError('adresse invalide');
    expect(await verifications.verifierWebSocketEtat(4321)).toEqual([
      { statut: 'echec', detail: 'Impossible de créer le WebSocket : SyntaxError: adresse invalide', dureeMs: 0 },
      { statut: 'echec', detail: 'WS non connecté — test ignoré', dureeMs: 0 },
    ]);
  });

  it.each<[EtatObs, Issue]>([
    ['connecte', { statut: 'succes', detail: 'Connecté' }],
    ['deconnecte', { statut: 'echec', detail: 'État actuel : deconnecte' }],
    ['erreur', { statut: 'echec', detail: 'État actuel : erreur' }],
  ])('OBS connection state "%s"', async (etat, attendu) => {
    const { verifications, obs } = await charger();
    obs.etatConnexion.set(etat);
    expect(verifications.verifierObs()).toEqual(attendu);
  });

  it.each<[string, Reponse<'diagnostic_kind_source'>, string[], string, string]>([
    ['absent, program scene present', null, ['Jeu', 'Tessaron'], 'echec', "Source 'QIV' absente d'OBS (GetInputList ne la trouve pas)"],
    ['absent, no program scene', null, ['Jeu'], 'echec', "Scène 'Tessaron' introuvable dans OBS"],
    ['a browser source', 'browser_source', ['Tessaron'], 'succes', 'browser_source présente'],
    ['another kind', 'color_source_v3', ['Tessaron'], 'attention', "Source présente mais de type 'color_source_v3' (attendu: browser_source)"],
    [
      'the window capture of an OBS without browser source',
      'xcomposite_input',
      ['Tessaron'],
      'attention',
      "Source présente mais de type 'xcomposite_input' (attendu: browser_source) — cet OBS n'a pas de browser_source : la source capture la fenêtre de diffusion",
    ],
    ['OBS not connected', echec('Non connecté à OBS'), [], 'echec', 'Erreur : Non connecté à OBS'],
  ])('source QIV: %s', async (_, kind, scenes, statut, detail) => {
    const { verifications, obs, pont } = await charger({ diagnostic_kind_source: kind });
    obs.scenes.set(scenes);
    expect(await verifications.verifierSourceQiv()).toEqual({ statut, detail, dureeMs: 0 });
    expect(pont.appels).toEqual([{ cmd: 'diagnostic_kind_source', args: { nomSource: 'QIV' } }]);
  });
});

// A core in which every link of the chain answers.
const SAIN: Reponses = {
  diagnostic_infos_systeme: { os: 'linux', os_version: 'Debian GNU/Linux 12 (bookworm)', pid: 4242, mode: 'prod', version: '1.8.1' },
  diagnostic_port_serveur: 4321,
  diagnostic_url_diffusion: 'http://127.0.0.1:4321/diffusion.html?role=diffusion&wsPort=4321',
  diagnostic_netstat_port: [{ pid: 4242, processus: 'qiv-deck-2026' }],
  diagnostic_test_http: { ok: true, status: 200, erreur: null },
  diagnostic_test_http_body: { ok: true, status: 200, erreur: null, body: '<script type="module" src="/assets/d.js"></script>' },
  diagnostic_kind_source: 'browser_source',
};

describe('a run', () => {
  it('calls in order, pauses 300 ms around each step, and restores the console at the end', async () => {
    const { diagnostic, obs, pont } = await charger(SAIN);
    obs.etatConnexion.set('connecte');
    FauxWebSocket.scenario = [[10, 'open'], [12, 'message', '{"widgets":[]}']];
    const log = console.log;
    const debut = Date.now();
    const instants: Record<string, number> = {};
    const invoquer = pont.invoke.bind(pont);
    pont.invoke = (cmd, args) => {
      instants[`${cmd} ${JSON.stringify(args)}`] ??= Date.now() - debut;
      return invoquer(cmd, args);
    };
    let fin = -1;
    const run = diagnostic.lancerDiagnostic().then(() => (fin = Date.now() - debut));
    expect(get(diagnostic.diagnosticEnCours)).toBe(true);
    expect(console.log).not.toBe(log);
    await diagnostic.lancerDiagnostic(); // a second press does nothing
    await jusquauBout(run);

    expect(get(diagnostic.diagnosticEnCours)).toBe(false);
    expect(console.log).toBe(log);
    expect(pont.commandes().slice(0, 4)).toEqual([
      'diagnostic_infos_systeme',
      'diagnostic_port_serveur',
      'diagnostic_url_diffusion',
      'diagnostic_port_serveur',
    ]);
    // Each step starts 300 ms after it was marked running, and 300 ms after the previous one ended: the
    // WebSocket step takes 12 ms, the others none.
    expect(instants).toMatchObject({
      'diagnostic_port_serveur {}': 0,
      'diagnostic_netstat_port {"port":4321}': 900,
      'diagnostic_test_http {"url":"http://127.0.0.1:4321/diffusion.html?role=diffusion&wsPort=4321"}': 1500,
      'diagnostic_test_http_body {"url":"http://127.0.0.1:4321/diffusion.html?role=diffusion&wsPort=4321"}': 2100,
      'diagnostic_kind_source {"nomSource":"QIV"}': 3912,
    });
    expect(fin).toBe(3912);
    expect(get(diagnostic.tests).map((t) => [t.id, t.statut, t.detail, t.dureeMs])).toEqual([
      ['serveur_diffusion', 'succes', 'Démarré sur le port 4321', 0],
      ['port_libre', 'succes', 'Port 4321 occupé par notre propre processus (PID 4242)', 0],
      ['url_diffusion', 'succes', 'HTTP 200 — page accessible', 0],
      ['assets_diffusion', 'succes', '1 asset(s) OK', 0],
      ['websocket_etat', 'succes', 'Connecté', 10],
      ['snapshot_recu', 'succes', 'Snapshot reçu (0 widget(s))', 2],
      ['obs_websocket', 'succes', 'Connecté', null],
      ['source_qiv', 'succes', 'browser_source présente', 0],
    ]);
    expect(get(diagnostic.infosSysteme)?.pid).toBe(4242);
  });

  it('resets the previous results, marks tests 5 and 6 running together, and runs on when the first calls fail', async () => {
    const { diagnostic, capture } = await charger({
      ...SAIN,
      diagnostic_infos_systeme: echec('infos en panne'),
      diagnostic_port_serveur: null,
      diagnostic_url_diffusion: echec('url en panne'),
    });
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    diagnostic.tests.update((l) => l.map((t) => ({ ...t, statut: 'echec' as const, detail: 'ancien', dureeMs: 9 })));
    const signes: Record<string, string> = { en_attente: '.', en_cours: '~', succes: 's', echec: 'x', attention: '!' };
    const vus: string[] = [];
    diagnostic.tests.subscribe((l) => vus.push(l.map((t) => signes[t.statut]).join('')));
    await jusquauBout(diagnostic.lancerDiagnostic());
    expect(vus).toEqual([
      'xxxxxxxx',
      '........',
      '~.......',
      'x.......',
      'x~......',
      'x!......',
      'x!~.....',
      'x!x.....',
      'x!x~....',
      'x!xx....',
      'x!xx~~..',
      'x!xxxx..',
      'x!xxxx~.',
      'x!xxxxx.',
      'x!xxxxx~',
      'x!xxxxxs',
    ]);
    expect(get(diagnostic.tests).map((t) => [t.detail, t.dureeMs])).toEqual([
      ['Serveur non démarré — le port est inconnu', 0],
      ['Port 4321 occupé par : PID 4242 (qiv-deck-2026)', 0],
      ['URL de diffusion indisponible (serveur non démarré ?)', null],
      ['URL de diffusion indisponible — assets non testés', null],
      ['Serveur non démarré — WS inaccessible', 0],
      ['Serveur non démarré — test ignoré', 0],
      ['État actuel : deconnecte', null],
      ['browser_source présente', 0],
    ]);
    expect(get(diagnostic.infosSysteme)).toBeNull();
    expect(capture.entreesConsole()).toEqual([{ niveau: 'warn', msg: '[Diagnostic] Infos système indisponibles : infos en panne' }]);
  });
});

describe('the report', () => {
  const INFOS = { os: 'linux', os_version: 'Debian GNU/Linux 12 (bookworm)', pid: 4242, mode: 'prod', version: '1.8.1' };
  const DATE = new Date(2026, 11, 16, 21, 30, 5);

  async function rapport(issues: Issue[], infos: typeof INFOS | null, console: { niveau: 'log' | 'warn' | 'error' | 'info'; msg: string }[] = []) {
    const { construireRapport } = await import('./rapport');
    const { testsInitiaux, appliquerIssue } = await import('./modele');
    const tests: TestDiagnostic[] = testsInitiaux().map((t, i) => appliquerIssue(t, issues[i] ?? {}));
    return construireRapport(tests, infos, console, DATE);
  }
  const ok = (detail: string, dureeMs?: number): Issue => ({ statut: 'succes', detail, ...(dureeMs !== undefined && { dureeMs }) });

  it('all passed', async () => {
    const texte = await rapport(
      [
        ok('Démarré sur le port 4321', 2),
        ok('Port 4321 occupé par notre propre processus (PID 4242)', 31),
        ok('HTTP 200 — page accessible', 4),
        ok('4 asset(s) OK', 12),
        ok('Connecté', 3),
        ok('Snapshot reçu (0 widget(s))', 1),
        ok('Connecté'),
        ok('browser_source présente', 5),
      ],
      INFOS,
    );
    expect(texte).toBe(
      'DIAGNOSTIC DIFFUSION — Tessaron\n' +
        'Date: 16/12/2026 21:30:05\n' +
        'Machine: Debian GNU/Linux 12 (bookworm) (PID 4242, mode prod)\n' +
        'Version app: 1.8.1\n' +
        '\n' +
        '1. Serveur de diffusion : OK\n   -> Démarré sur le port 4321\n   (duree: 2ms)\n\n' +
        '2. Port 4321 : OK\n   -> Port 4321 occupé par notre propre processus (PID 4242)\n   (duree: 31ms)\n\n' +
        '3. URL diffusion accessible : OK\n   -> HTTP 200 — page accessible\n   (duree: 4ms)\n\n' +
        '4. Assets JS/CSS diffusion : OK\n   -> 4 asset(s) OK\n   (duree: 12ms)\n\n' +
        '5. WebSocket /etat : OK\n   -> Connecté\n   (duree: 3ms)\n\n' +
        '6. Snapshot reçu : OK\n   -> Snapshot reçu (0 widget(s))\n   (duree: 1ms)\n\n' +
        '7. OBS WebSocket (4455) : OK\n   -> Connecté\n\n' +
        '8. Source QIV dans OBS : OK\n   -> browser_source présente\n   (duree: 5ms)\n\n' +
        'CONCLUSION: Tous les tests sont passes. La chaine de diffusion semble fonctionnelle.\n',
    );
  });

  it('warnings only: the count and no advice; no machine lines without system information; unrun tests are N/A', async () => {
    const texte = await rapport(
      [ok('a', 1), { statut: 'attention', detail: 'Port 4321 occupé par : PID 12 (nginx)', dureeMs: 7 }, ok('b', 1), { statut: 'attention', detail: 'Aucun asset JS/CSS trouvé dans diffusion.html', dureeMs: 2 }],
      null,
    );
    expect(texte).toBe(
      'DIAGNOSTIC DIFFUSION — Tessaron\nDate: 16/12/2026 21:30:05\n\n' +
        '1. Serveur de diffusion : OK\n   -> a\n   (duree: 1ms)\n\n' +
        '2. Port 4321 : ATTENTION\n   -> Port 4321 occupé par : PID 12 (nginx)\n   (duree: 7ms)\n\n' +
        '3. URL diffusion accessible : OK\n   -> b\n   (duree: 1ms)\n\n' +
        '4. Assets JS/CSS diffusion : ATTENTION\n   -> Aucun asset JS/CSS trouvé dans diffusion.html\n   (duree: 2ms)\n\n' +
        '5. WebSocket /etat : N/A\n\n6. Snapshot reçu : N/A\n\n7. OBS WebSocket (4455) : N/A\n\n8. Source QIV dans OBS : N/A\n\n' +
        'CONCLUSION: 2 probleme(s) detecte(s).\n',
    );
    expect(texte).not.toContain('Action recommandee');
  });

  it("gives the first failure's advice, and the last 50 of 60 console lines", async () => {
    const console = Array.from({ length: 60 }, (_, i) => ({ niveau: (['log', 'warn', 'error', 'info'] as const)[i % 4], msg: `ligne ${i + 1}` }));
    const texte = await rapport(
      [
        ok('Démarré sur le port 4321', 1),
        { statut: 'attention', detail: 'w', dureeMs: 1 },
        ok('HTTP 200 — page accessible', 1),
        ok('4 asset(s) OK', 1),
        ok('Connecté', 1),
        ok('Snapshot reçu (0 widget(s))', 1),
        { statut: 'echec', detail: 'État actuel : deconnecte' },
        { statut: 'echec', detail: 'Erreur : Non connecté à OBS', dureeMs: 0 },
      ],
      INFOS,
      console,
    );
    const [, fin] = texte.split('8. Source QIV dans OBS : ECHEC\n   -> Erreur : Non connecté à OBS\n   (duree: 0ms)\n\n');
    expect(fin).toBe(
      'CONCLUSION: 3 probleme(s) detecte(s).\n' +
        "Action recommandee: OBS WebSocket n'est pas connecte. Verifier qu'OBS est lance (port 4455).\n" +
        '\n--- CONSOLE (60 message(s)) ---\n' +
        Array.from({ length: 50 }, (_, i) => `${['[LOG]', '[WRN]', '[ERR]', '[INF]'][(i + 10) % 4]} ligne ${i + 11}\n`).join('') +
        '... (10 message(s) plus anciens tronques)\n',
    );
    expect(texte).toContain('7. OBS WebSocket (4455) : ECHEC\n   -> État actuel : deconnecte\n\n');
  });

  it.each([
    ['serveur_diffusion', "Le serveur local n'est pas demarre. Relancer QIV Dashboard."],
    ['snapshot_recu', 'Aucun snapshot recu. Le dashboard pousse-t-il les snapshots ?'],
    ['source_qiv', "La source QIV est absente ou incorrecte. Relancer l'auto-config OBS."],
  ])('advice for %s', async (id, conseil) => {
    const { DEFINITIONS_TESTS } = await import('./modele');
    const n = DEFINITIONS_TESTS.findIndex((d) => d.id === id);
    const issues = DEFINITIONS_TESTS.map((_, i): Issue => (i === n || i === 7 ? { statut: 'echec' } : ok('x')));
    expect(await rapport(issues, null)).toContain(`\nAction recommandee: ${conseil}\n`);
  });
});

describe('console capture', () => {
  it('captures the whole page with secrets masked, and restores the console even when a step throws', async () => {
    const { diagnostic, capture, pont } = await charger({
      ...SAIN,
      diagnostic_netstat_port: () => {
        console.log('[Twitch] Rafraîchissement https://id.twitch.tv/oauth2/token?refresh_token=r3fr3shT0k3n&client_id=abc');
        console.info('[OBS] connexion', { url: 'ws://127.0.0.1:4455', motDePasse: 'spike-secret-123' });
        console.warn('[Helix] headers', JSON.stringify({ Authorization: 'Bearer 0123456789abcdefghijklmnopqrst' }));
        console.error(new TypeError('clé live_123456789_AbCdEfGhIjKlMnOp refusée'));
        console.log('[Coffre] sel HsNXijr6+DbK47su6umXGtf9OGyXnIyCPnWaIjEMgww= lu depuis /home/streamer/.local/state/com.kestrune.qiv.dashboard');
        return [];
      },
    });
    const reel = Object.fromEntries((['log', 'warn', 'error', 'info'] as const).map((n) => [n, vi.spyOn(console, n).mockImplementation(() => {})]));
    // A subscriber that fails when the third check starts makes the run itself throw.
    diagnostic.tests.subscribe((l) => {
      if (l[2].statut === 'en_cours') throw new Error('abonné en panne');
    });
    const run = jusquauBout(diagnostic.lancerDiagnostic());
    window.dispatchEvent(new ErrorEvent('error', { message: 'boom', filename: 'qiv://localhost/assets/x.js', lineno: 3, colno: 9 }));
    await expect(run).rejects.toThrow('abonné en panne');
    expect({ log: console.log, warn: console.warn, error: console.error, info: console.info }).toEqual(reel);
    expect(get(diagnostic.diagnosticEnCours)).toBe(false);
    expect(pont.commandes()).toContain('diagnostic_netstat_port');
    expect(capture.entreesConsole()).toEqual([
      { niveau: 'error', msg: 'Uncaught: boom @ qiv://localhost/assets/x.js:3:9' },
      { niveau: 'log', msg: '[Twitch] Rafraîchissement https://id.twitch.tv/oauth2/token?refresh_token=[REDACTÉ]&client_id=abc' },
      { niveau: 'info', msg: '[OBS] connexion {"url":"ws://127.0.0.1:4455","motDePasse":"[REDACTÉ]"}' },
      { niveau: 'warn', msg: '[Helix] headers {"Authorization":"[REDACTÉ]"}' },
      { niveau: 'error', msg: 'TypeError: clé [REDACTÉ] refusée' },
      { niveau: 'log', msg: '[Coffre] sel [REDACTÉ] lu depuis /home/streamer/.local/state/com.kestrune.qiv.dashboard' },
    ]);
    // A later line is not captured, and the page's console still got the text itself.
    console.log('après');
    expect(capture.entreesConsole()).toHaveLength(6);
    expect(reel.info).toHaveBeenCalledWith('[OBS] connexion', { url: 'ws://127.0.0.1:4455', motDePasse: 'spike-secret-123' });
    expect(reel.log).toHaveBeenLastCalledWith('après');
  });

  it.each([
    ['Authorization: Bearer abcdef123', 'Authorization: [REDACTÉ]'],
    ['Authorization: OAuth abcdef123', 'Authorization: [REDACTÉ]'],
    ['en-tête Bearer abcdef123 envoyé', 'en-tête Bearer [REDACTÉ] envoyé'],
    ['PASS oauth:abcdef123', 'PASS oauth:[REDACTÉ]'],
    ['{"access_token":"abc","expires_in":3600}', '{"access_token":"[REDACTÉ]","expires_in":3600}'],
    ["password='x y'", "password='[REDACTÉ] y'"],
    ['stream key=abc, suite', 'stream key=[REDACTÉ], suite'],
    ['0123456789abcdef0123456789abcdef', '[REDACTÉ]'],
    ['ws://127.0.0.1:4321/etat?t=0123456789abcdef0123456789abcdef', 'ws://127.0.0.1:4321/etat?t=[REDACTÉ]'],
    ['/assets/diffusion-0123456789abcdefghijklmnopqrstuv', '/assets/diffusion-0123456789abcdefghijklmnopqrstuv'],
    ['[App] Démarrage — QIV Dashboard v1.8.1', '[App] Démarrage — QIV Dashboard v1.8.1'],
  ])('masks %s', async (texte, attendu) => {
    const { masquerSecrets } = await import('./capture-console');
    expect(masquerSecrets(texte)).toBe(attendu);
  });
});

describe('the card', () => {
  async function carte(reponses: Reponses) {
    const monde = await charger(reponses);
    const svelte = await import('svelte');
    const i18n = await import('../../base/textes');
    i18n.langueStore.set('fr');
    const { notifications } = await import('../../base/notifications');
    const { default: Diagnostic } = await import('./Diagnostic.svelte');
    const monter = () => {
      const instance = svelte.mount(Diagnostic, { target: document.body });
      svelte.flushSync();
      return () => svelte.unmount(instance);
    };
    return { ...monde, svelte, i18n, notifications, monter };
  }
  const $ = (s: string) => document.querySelector<HTMLElement>(s);
  const texte = (s: string) => $(s)?.textContent?.replace(/\s+/g, ' ').trim() ?? null;

  it('runs from its button, survives being closed, counts outcomes and copies the report', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const { svelte, monter, notifications, obs } = await carte({ ...SAIN, diagnostic_kind_source: 'xcomposite_input' });
    obs.etatConnexion.set('deconnecte');
    FauxWebSocket.scenario = [[1, 'open'], [2, 'message', '{"widgets":[]}']];
    const ecrit: string[] = [];
    vi.stubGlobal('navigator', { clipboard: { writeText: async (t: string) => void ecrit.push(t) } });
    let demonter = monter();
    expect(texte('.lancer')).toBe('▶ Lancer le diagnostic');
    expect($('.rapport')).toBeNull();

    $('.lancer')!.click();
    $('.lancer')!.click();
    svelte.flushSync();
    expect($('.lancer')!.classList.contains('en-cours')).toBe(true);
    expect(($('.lancer') as HTMLButtonElement).disabled).toBe(true);
    expect(texte('.lancer')).toBe('⟳ Diagnostic en cours…');
    await vi.advanceTimersByTimeAsync(700);
    svelte.flushSync();
    expect(texte('.diag-test-pending')).toBe('⟳ Port 4321');
    expect($('.diag-test-pending .progression')).not.toBeNull();
    demonter(); // closed during the run
    await vi.advanceTimersByTimeAsync(5000);

    demonter = monter();
    expect([...document.querySelectorAll('.diag-test')].map((e) => e.className.match(/diag-test-(\w+)/)![1])).toEqual([
      'ok', 'ok', 'ok', 'ok', 'ok', 'ok', 'ko', 'warn',
    ]);
    expect(texte('[data-test=source_qiv] .detail')).toContain("cet OBS n'a pas de browser_source");
    expect(texte('[data-test=obs_websocket]')).toBe('✗ OBS WebSocket (4455) État actuel : deconnecte');
    expect(texte('[data-test=port_libre] .duree')).toBe('0ms');
    expect(texte('.resume')).toBe('6 ✓ 1 ⚠ 1 ✗');
    expect(texte('.machine')).toBe('Debian GNU/Linux 12 (bookworm) · PID 4242 · mode prod · v1.8.1');

    $('[data-action=copier-rapport]')!.click();
    await vi.advanceTimersByTimeAsync(0);
    svelte.flushSync();
    expect(ecrit).toHaveLength(1);
    expect(ecrit[0]).toMatch(/^DIAGNOSTIC DIFFUSION — Tessaron\nDate: \d\d\/\d\d\/\d{4} \d\d:\d\d:\d\d\nMachine: Debian/);
    expect(ecrit[0]).toContain("\nAction recommandee: OBS WebSocket n'est pas connecte. Verifier qu'OBS est lance (port 4455).\n");
    expect(texte('[data-action=copier-rapport]')).toBe('✓ Copié');
    expect(get(notifications).map((n) => [n.type, n.duree, n.message])).toEqual([['succes', 4000, 'Rapport copié dans le presse-papier']]);
    await vi.advanceTimersByTimeAsync(2000);
    svelte.flushSync();
    expect(texte('[data-action=copier-rapport]')).toBe('📋 Copier le rapport');

    vi.stubGlobal('navigator', { clipboard: { writeText: () => Promise.reject(new DOMException('refus', 'NotAllowedError')) } });
    const erreur = vi.spyOn(console, 'error').mockImplementation(() => {});
    $('[data-action=copier-rapport]')!.click();
    await vi.advanceTimersByTimeAsync(0);
    expect(erreur).toHaveBeenCalledWith('[Diagnostic] Copie du rapport echouee :', expect.any(DOMException));
    expect(get(notifications).at(-1)).toMatchObject({ type: 'erreur', duree: 6000, message: 'Impossible de copier le rapport' });
    demonter();
  });

  it('lists the known problems in the interface language', async () => {
    const { svelte, monter, i18n } = await carte({});
    const demonter = monter();
    $('[data-onglet=connus]')!.click();
    svelte.flushSync();
    expect($('[data-onglet=connus]')!.classList.contains('actif')).toBe(true);
    expect(document.querySelectorAll('.probleme')).toHaveLength(5);
    expect(texte('.probleme .badge')).toBe('✓ Corrigé');
    expect(texte('.probleme .titre')).toBe('Source OBS affiche le logo OBS au lieu du contenu');
    i18n.langueStore.set('en');
    svelte.flushSync();
    expect(texte('.probleme .titre')).toBe('OBS source shows the OBS logo instead of content');
    expect(texte('.probleme p em')).toBe('Cause:');
    demonter();
  });
});
