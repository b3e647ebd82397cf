import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CoffreMemoire } from '../../test/coffre-memoire';
import { magasinMemoire, PontMemoire, type Reponses } from '../../test/pont-memoire';
import { WebSocketFactice } from '../../test/websocket-factice';
import { adresseSocket, adresseWebSocket } from './store';

const JETON = 'jeton s3cret&=/';
const ENCODE = encodeURIComponent(JETON);
const PROFIL = { id: '7', username: 'ana' };
const octets = (t: string) => [...new TextEncoder().encode(t)];

function coffreAvecJeton(jeton: string | null): CoffreMemoire {
  const coffre = new CoffreMemoire();
  const clients = new Map<string, Map<string, number[]>>([['reseau_social', new Map(jeton ? [['token', octets(jeton)]] : [])]]);
  coffre.fichiers.set(CoffreMemoire.CHEMIN, { motDePasse: coffre.motDePasse, clients });
  return coffre;
}
const jetonDuCoffre = (coffre: CoffreMemoire) => {
  const o = coffre.fichiers.get(CoffreMemoire.CHEMIN)?.clients.get('reseau_social')?.get('token');
  return o ? new TextDecoder().decode(Uint8Array.from(o)) : null;
};

/** The session module anew over the in-memory bridge, vault and settings file. */
async function charger(reponses: Reponses = {}, parametres: Record<string, unknown> = {}, coffre = coffreAvecJeton(null)) {
  vi.resetModules();
  const magasin = magasinMemoire(parametres);
  const pont = new PontMemoire({
    ...coffre.reponses(),
    ...magasin.reponses,
    qiv_profil: PROFIL,
    qiv_lister_amis: [],
    qiv_lister_demandes: [[], []],
    ...reponses,
  }).installer();
  const rs = await import('./store');
  const { notifications } = await import('../../base/notifications');
  const levees: string[] = [];
  notifications.subscribe((l) => l.forEach((n) => levees.includes(`${n.type}: ${n.message}`) || levees.push(`${n.type}: ${n.message}`)));
  return { rs, pont, magasin, coffre, notifications: levees };
}

let consoleTextes: string[] = [];
beforeEach(() => {
  vi.useFakeTimers();
  WebSocketFactice.installer();
  consoleTextes = [];
  for (const niveau of ['info', 'warn', 'error', 'log'] as const) {
    vi.spyOn(console, niveau).mockImplementation((...a: unknown[]) => void consoleTextes.push(a.map(String).join(' ')));
  }
});
afterEach(() => {
  PontMemoire.retirer();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('the service socket address', () => {
  it.each<[string, unknown, string | null]>([
    ['http://localhost/qiv/api.php', undefined, 'ws://localhost:8080'],
    ['http://127.0.0.1:4000/qiv/api.php', undefined, 'ws://127.0.0.1:8080'],
    ['http://[::1]:9/api', undefined, 'ws://[::1]:8080'],
    ['https://qiv.example.com/api.php', undefined, 'wss://qiv.example.com:8080'],
    // Another host never gets the default local socket, and never in clear.
    ['http://192.168.1.20/qiv/api.php', undefined, 'wss://192.168.1.20:8080'],
    ['http://127.0.0.1:4000/qiv/api.php', 'ws://127.0.0.1:5555', 'ws://127.0.0.1:5555'],
    ['http://127.0.0.1:4000/qiv/api.php', 'ws://autre.example:5555', 'ws://127.0.0.1:8080'],
    ['https://qiv.example.com/api.php', 'ws://qiv.example.com:9000', 'wss://qiv.example.com:8080'],
    ['ftp://qiv.example.com/', undefined, null],
    ['pas une adresse', undefined, null],
  ])('%s (configured %s) → %s', (api, ws, attendu) => {
    expect(adresseWebSocket(api, ws)).toBe(attendu);
  });

  it('carries the token percent-encoded', () => {
    expect(adresseSocket('ws://localhost:8080', JETON)).toBe(`ws://localhost:8080/?token=${ENCODE}`);
  });
});

describe('the service socket', () => {
  async function connecte() {
    const t = await charger({ qiv_connecter: { ok: true, token: JETON, userId: '7', username: 'ana' } });
    expect(await t.rs.connecterQiv('ana', 'secret1')).toEqual({ ok: true });
    expect(WebSocketFactice.instances).toHaveLength(1);
    return t;
  }

  it('reconnects every 5 s after a lost connection, never after 4001', async () => {
    const { rs } = await connecte();
    const ws = WebSocketFactice.derniere();
    expect(ws.url).toBe(`ws://localhost:8080/?token=${ENCODE}`);
    ws.ouvrir();
    expect(get(rs.etatWebSocket)).toBe('ouvert');
    ws.fermer(1006);
    expect(get(rs.etatWebSocket)).toBe('ferme');
    await vi.advanceTimersByTimeAsync(4999);
    expect(WebSocketFactice.instances).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(WebSocketFactice.instances).toHaveLength(2);
    WebSocketFactice.derniere().fermer(1006);
    await vi.advanceTimersByTimeAsync(5000);
    expect(WebSocketFactice.instances).toHaveLength(3);
    WebSocketFactice.derniere().ouvrir();
    WebSocketFactice.derniere().fermer(4001);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(WebSocketFactice.instances).toHaveLength(3);
    expect(get(rs.etatWebSocket)).toBe('ferme');
    // The token is in no console line.
    expect(consoleTextes.filter((l) => l.includes(JETON) || l.includes(ENCODE))).toEqual([]);
  });

  it('beats every 10 s, over HTTP while the socket is down; a sign-out cancels a pending reconnection', async () => {
    const { rs, pont } = await connecte();
    const ws = WebSocketFactice.derniere();
    ws.ouvrir();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(ws.messages()).toEqual([{ type: 'heartbeat', data: { type: 'desktop' } }]);
    ws.readyState = WebSocketFactice.CLOSING;
    await vi.advanceTimersByTimeAsync(10_000);
    expect(pont.appels.filter((a) => a.cmd === 'qiv_presence').map((a) => a.args.connectionType)).toEqual(['desktop']);
    ws.fermer(1006);
    await rs.deconnecterQiv();
    await vi.advanceTimersByTimeAsync(30_000);
    expect(WebSocketFactice.instances).toHaveLength(1);
  });

  it('re-publishes signalling, applies presence with ids compared strictly, survives bad frames', async () => {
    const { rs, notifications } = await connecte();
    rs.amis.set([
      { id: '7', username: 'ana', statut: 'offline' },
      { id: '8', username: 'bob', statut: 'online' },
    ]);
    const ws = WebSocketFactice.derniere();
    ws.ouvrir();
    const recus: unknown[] = [];
    const ecouter = (e: Event) => recus.push([e.type, (e as CustomEvent).detail]);
    for (const nom of ['qiv-webrtc-ice', 'qiv-webrtc-renegotiate', 'qiv-webrtc-closed']) window.addEventListener(nom, ecouter);
    ws.recevoir('pas du json');
    ws.recevoir({ type: 'ami:online', data: { userId: 7, username: 'ana' } });
    expect(get(rs.amis)[0].statut).toBe('offline');
    ws.recevoir({ type: 'ami:online', data: { userId: '7', username: 'ana' } });
    expect(get(rs.amis).map((a) => a.statut)).toEqual(['online', 'online']);
    ws.recevoir({ type: 'amis:online', data: {} });
    expect(get(rs.amis).map((a) => a.statut)).toEqual(['offline', 'offline']);
    ws.recevoir({ type: 'webrtc:ice-candidate', data: { salonId: 's1', candidate: { candidate: 'c' } } });
    ws.recevoir({ type: 'webrtc:closed', data: { salonId: 's1' } });
    expect(recus).toEqual([
      ['qiv-webrtc-ice', { salonId: 's1', candidate: { candidate: 'c' } }],
      ['qiv-webrtc-closed', { salonId: 's1' }],
    ]);
    expect(notifications).toContain('info: ana est maintenant en ligne');
    expect(consoleTextes.some((l) => l.startsWith('[ReseauSocial] Message WS invalide :'))).toBe(true);
    expect(get(rs.etatWebSocket)).toBe('ouvert');
    expect(rs.envoyerMessageWs('webrtc:close', { salonId: 's1' })).toBe(true);
    for (const nom of ['qiv-webrtc-ice', 'qiv-webrtc-renegotiate', 'qiv-webrtc-closed']) window.removeEventListener(nom, ecouter);
  });
});

describe('start-up', () => {
  it('a token the service refuses ends the session and its traces', async () => {
    const coffre = coffreAvecJeton(JETON);
    const { rs, magasin } = await charger(
      { qiv_verifier_token: { ok: false } },
      { 'reseau-social-user-id': '7', 'reseau-social-username': 'ana' },
      coffre,
    );
    await rs.initialiserReseauSocial();
    expect(get(rs.tokenQiv)).toBeNull();
    expect(jetonDuCoffre(coffre)).toBeNull();
    expect([...magasin.enregistre.keys()]).toEqual([]);
    expect(WebSocketFactice.instances).toHaveLength(0);
  });

  it('an unreachable service keeps the session and tries again until it answers, then loads and connects', async () => {
    let joignable = false;
    const { rs, pont } = await charger(
      { qiv_verifier_token: () => (joignable ? { ok: true, userId: '7', username: 'ana' } : new Error('Erreur vérification token : connexion refusée')) },
      { 'reseau-social-user-id': '7', 'reseau-social-username': 'ana' },
      coffreAvecJeton(JETON),
    );
    await rs.initialiserReseauSocial();
    expect(get(rs.tokenQiv)).toBe(JETON);
    expect(get(rs.usernameQiv)).toBe('ana');
    expect(WebSocketFactice.instances).toHaveLength(0);
    expect(pont.commandes()).not.toContain('qiv_lister_amis');
    await vi.advanceTimersByTimeAsync(5000);
    expect(pont.commandes().filter((c) => c === 'qiv_verifier_token')).toHaveLength(2);
    joignable = true;
    await vi.advanceTimersByTimeAsync(9999);
    expect(WebSocketFactice.instances).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(get(rs.profilQiv)).toEqual(PROFIL);
    expect(WebSocketFactice.instances).toHaveLength(1);
  });

  it('a token left in the settings file moves into the vault', async () => {
    const coffre = coffreAvecJeton(null);
    const { rs, magasin } = await charger(
      { qiv_verifier_token: { ok: true, user_id: '7' } },
      { 'reseau-social-token': JETON, 'reseau-social-api-base': 'https://qiv.example.com/api.php' },
      coffre,
    );
    await rs.initialiserReseauSocial();
    expect(jetonDuCoffre(coffre)).toBe(JETON);
    expect(magasin.enregistre.has('reseau-social-token')).toBe(false);
    expect(WebSocketFactice.derniere().url).toBe(`wss://qiv.example.com:8080/?token=${ENCODE}`);
    expect(get(rs.apiBaseQiv)).toBe('https://qiv.example.com/api.php');
  });
});

describe('account and friends', () => {
  it('sign-in answers without a token, refusals and the search threshold', async () => {
    const { rs, pont, notifications } = await charger({
      qiv_connecter: { ok: true },
      qiv_inscrire: new Error('Nom déjà pris'),
    });
    expect(await rs.connecterQiv('ana', 'secret1')).toEqual({ ok: false, error: 'Réponse inattendue' });
    expect(notifications).toEqual([]);
    expect(await rs.inscrireQiv('ana', 'secret1')).toEqual({ ok: false, error: 'Nom déjà pris' });
    pont.reponses.qiv_connecter = new Error('Identifiants incorrects');
    await rs.connecterQiv('ana', 'x');
    expect(notifications).toEqual(['erreur: Inscription échouée : Nom déjà pris', "erreur: Nom d'utilisateur ou mot de passe incorrect"]);
    expect(await rs.majProfilQiv({ bio: 'x' })).toEqual({ ok: false, error: 'Non connecté' });
    rs.tokenQiv.set(JETON);
    expect(await rs.rechercherUtilisateurs('a')).toEqual([]);
    expect(pont.commandes()).not.toContain('qiv_rechercher');
  });

  it('accepting a request reloads friends and requests before telling', async () => {
    const { rs, pont, notifications } = await charger({ qiv_lister_amis: [{ id: '9', username: 'zoe' }] });
    rs.tokenQiv.set(JETON);
    await rs.accepterDemande(3, 'zoe');
    expect(pont.commandes().slice(-3)).toEqual(['qiv_accepter_demande', 'qiv_lister_amis', 'qiv_lister_demandes']);
    expect(get(rs.amis)).toEqual([{ id: '9', username: 'zoe' }]);
    expect(notifications).toEqual(['succes: zoe a été ajouté à vos amis']);
  });
});
