import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PontMemoire } from '../test/pont-memoire';
import { notifications } from './notifications';
import * as O from './obs';

beforeEach(() => {
  O.etatConnexion.set('deconnecte');
  O.erreurConnexion.set(null);
  O.scenes.set([]);
  O.sceneActive.set(null);
  notifications.set([]);
});
afterEach(() => {
  PontMemoire.retirer();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('formaterErreurOBS', () => {
  it.each([
    ['Impossible de joindre OBS : Connection refused', "OBS n'est pas lancé"],
    ["Timeout : OBS n'a pas répondu en 10s", 'OBS ne répond pas'],
    ['OBS requiert un mot de passe', 'OBS requiert un mot de passe'],
    ['Authentication failed.', 'Mot de passe incorrect'],
    ["Hello — l'identification a été rejetée", 'Mot de passe incorrect'],
    ['URL invalide : x', 'Échec de connexion'],
  ])('%s → %s', (texte, titre) => {
    expect(O.formaterErreurOBS(texte, 'erreur')?.titre).toBe(titre);
  });

  it('gives nothing outside the error state or without a text, and the text itself as detail otherwise', () => {
    expect(O.formaterErreurOBS('refus', 'connecte')).toBeNull();
    expect(O.formaterErreurOBS('', 'erreur')).toBeNull();
    expect(O.formaterErreurOBS('bizarre', 'erreur')).toEqual({
      titre: 'Échec de connexion',
      detail: 'bizarre',
      conseil: "Vérifiez qu'OBS est lancé et que le serveur WebSocket est activé.",
    });
  });

  it('shows bare thumbnails as PNG data and retries after 2, 4, 8 then every 10 s', () => {
    expect(O.adresseMiniature('QUJD')).toBe('data:image/png;base64,QUJD');
    expect(O.adresseMiniature('data:image/jpeg;base64,x')).toBe('data:image/jpeg;base64,x');
    expect([1, 2, 3, 4, 9].map(O.delaiReessai)).toEqual([2000, 4000, 8000, 10000, 10000]);
  });
});

describe('OBS store over the bridge', () => {
  it('follows the core events, notifies a new error once, and stops listening', async () => {
    vi.useFakeTimers();
    const pont = new PontMemoire({
      obs_lire_config_websocket: { source: 'introuvable' },
      'plugin:store|load': new Error('pas de fichier'),
      obs_connecter: new Error('refus'),
      obs_lister_scenes: { scenes: ['Jeu', 'Tessaron'], sceneActive: 'Jeu' },
      obs_auto_configurer: { actions: ['Scène créée'] },
      obs_capturer_source: (a: Record<string, unknown>) => (a.nomSource === 'Jeu' ? 'AAAA' : new Error('non')),
    }).installer();
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const arreter = await O.initialiserEcouteurEvenements();
    await vi.advanceTimersByTimeAsync(0);
    expect(get(O.etatConnexion)).toBe('deconnecte');

    pont.recevoir('obs:connexion', { etat: 'erreur', erreur: 'Connexion perdue' });
    pont.recevoir('obs:connexion', { etat: 'erreur', erreur: 'Connexion perdue' });
    expect(get(notifications).map((n) => [n.type, n.message, n.duree])).toEqual([['erreur', 'Connexion perdue', 8000]]);

    pont.recevoir('obs:connexion', { etat: 'connecte' });
    await vi.advanceTimersByTimeAsync(0);
    expect(get(O.estConnecte)).toBe(true);
    expect([get(O.scenes), get(O.sceneActive)]).toEqual([['Jeu', 'Tessaron'], 'Jeu']);
    expect(get(O.autoConfigResultat)).toEqual({ actions: ['Scène créée'] });
    expect(get(O.miniaturesScenes)).toEqual([
      { nom: 'Jeu', miniature: 'AAAA' },
      { nom: 'Tessaron', miniature: null },
    ]);
    expect(pont.commandes()).not.toContain('diffusion_rafraichir');
    await vi.advanceTimersByTimeAsync(800);
    expect(pont.commandes()).toContain('diffusion_rafraichir');

    pont.recevoir('obs:scene-change', { nomScene: 'Tessaron' });
    expect(get(O.sceneActive)).toBe('Tessaron');
    arreter();
    expect(pont.nombreEcouteurs('obs:connexion')).toBe(0);
  });

  it('leaves OBS untouched when it has only scenes of its own, and says so', async () => {
    vi.useFakeTimers();
    const pont = new PontMemoire({
      obs_lire_config_websocket: { source: 'standard', urlSuggeree: 'ws://127.0.0.1:4455', authActive: false },
      obs_lister_scenes: { scenes: ['Jeu'], sceneActive: 'Jeu' },
    }).installer();
    const arreter = await O.initialiserEcouteurEvenements();
    pont.recevoir('obs:connexion', { etat: 'connecte' });
    await vi.advanceTimersByTimeAsync(0);
    expect(pont.commandes()).not.toContain('obs_auto_configurer');
    expect(get(notifications).map((n) => [n.type, n.duree])).toEqual([['info', 6000]]);
    arreter();
  });

  it('reports a failed connection with its text and clears it at the next attempt', async () => {
    new PontMemoire({ obs_connecter: new Error('Impossible de joindre OBS') }).installer();
    await O.connecterOBS('ws://127.0.0.1:4455', '');
    expect([get(O.etatConnexion), get(O.erreurConnexion)]).toEqual(['erreur', 'Impossible de joindre OBS']);
    const suite = O.connecterOBS('ws://127.0.0.1:4455', '');
    expect([get(O.etatConnexion), get(O.erreurConnexion)]).toEqual(['en-cours', null]);
    await suite;
  });

  it('switches the program scene only when OBS accepts', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const pont = new PontMemoire({ obs_changer_scene: (a: Record<string, unknown>) => (a.nomScene === 'B' ? null : new Error('600')) }).installer();
    await O.changerScene('B');
    await O.changerScene('C');
    expect(get(O.sceneActive)).toBe('B');
    expect(pont.appels.map((a) => a.args)).toEqual([{ nomScene: 'B' }, { nomScene: 'C' }]);
  });

  it('reads the detected settings, or nothing when OBS has none', async () => {
    const pont = new PontMemoire({
      obs_lire_config_websocket: { source: 'standard', urlSuggeree: 'ws://127.0.0.1:4460', serverSecret: 's3', authActive: true },
    }).installer();
    expect(await O.recupererMdpOBSAuto()).toEqual({ url: 'ws://127.0.0.1:4460', motDePasse: 's3', source: 'standard', authActive: true });
    pont.reponses.obs_lire_config_websocket = { source: 'introuvable', urlSuggeree: 'ws://127.0.0.1:4455' };
    expect(await O.recupererMdpOBSAuto()).toBeNull();
  });
});

describe('saved OBS settings', () => {
  it('moves a password kept in clear into the vault and removes it from the settings file', async () => {
    const { memoire, enregistre, reponses } = (await import('../test/pont-memoire')).magasinMemoire({
      obs_url: 'ws://127.0.0.1:4460',
      obs_password: 'ancien',
    });
    const coffre = new Map<string, number[]>();
    const pont = new PontMemoire({
      ...reponses,
      twitch_obtenir_cle_coffre: 'cle',
      'plugin:path|resolve_directory': '/donnees',
      'plugin:coffre|initialize': null,
      'plugin:coffre|load_client': new Error('client absent'),
      'plugin:coffre|save_store_record': (a: Record<string, unknown>) => void coffre.set(`${a.client}/${a.key}`, a.value as number[]),
    }).installer();
    expect(await O.chargerConfigObsSauvee()).toEqual({ url: 'ws://127.0.0.1:4460', motDePasse: 'ancien' });
    expect(memoire.has('obs_password')).toBe(false);
    expect(enregistre.has('obs_password')).toBe(false);
    expect(new TextDecoder().decode(Uint8Array.from(coffre.get('obs/mot-de-passe')!))).toBe('ancien');
    expect(pont.appels.find((a) => a.cmd === 'plugin:coffre|initialize')?.args).toEqual({
      snapshotPath: '/donnees/twitch.hold',
      password: 'cle',
    });
  });

  it('falls back to the defaults when nothing can be read', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    new PontMemoire({ 'plugin:store|load': new Error('non') }).installer();
    expect(await O.chargerConfigObsSauvee()).toEqual({ url: 'ws://127.0.0.1:4455', motDePasse: '' });
  });

  it('tells the user when the password cannot be kept, with the credential store\'s own text', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { reponses } = (await import('../test/pont-memoire')).magasinMemoire({});
    const texte = 'Keyring : lecture clé échouée : The name org.freedesktop.secrets was not provided by any .service files';
    new PontMemoire({ ...reponses, twitch_obtenir_cle_coffre: new Error(texte), 'plugin:path|resolve_directory': '/d' }).installer();
    // Fresh modules: the vault opening of an earlier test is kept for the page's life.
    vi.resetModules();
    const obs = await import('./obs');
    const { notifications: notes } = await import('./notifications');
    await obs.sauvegarderConfigObs('ws://127.0.0.1:4455', 'secret');
    expect(get(notes).map((n) => [n.type, n.message])).toEqual([['erreur', texte]]);
  });
});
