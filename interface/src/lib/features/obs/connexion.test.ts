import { get } from 'svelte/store';
import { describe, expect, it, vi } from 'vitest';
import { CoffreMemoire } from '../../test/coffre-memoire';
import { configWebsocket, configWebsocketIntrouvable } from '../../test/enregistrements';
import { chargerObs, deposer, preparerTestsObs } from '../../test/store-obs';
import { erreurAffichee, formaterErreurOBS } from './connexion-utils';

preparerTestsObs();

describe('formaterErreurOBS', () => {
  it.each([
    // The first rule whose words appear wins, in order.
    ["Impossible de joindre OBS sur ws://127.0.0.1:4455/. Vérifiez qu'OBS est lancé…", "OBS n'est pas lancé"],
    ['Connection refused', "OBS n'est pas lancé"],
    ['connexion refusée (auth)', "OBS n'est pas lancé"],
    ["Timeout : OBS n'a pas répondu en 10s", 'OBS ne répond pas'],
    ['operation timed out', 'OBS ne répond pas'],
    ["OBS requiert un mot de passe. Dans OBS : Outils → … cochez 'Activer l'authentification'…", 'OBS requiert un mot de passe'],
    ['OBS a fermé la connexion (code=4009, reason=Authentication failed.)', 'Mot de passe incorrect'],
    ['Authentication failed.', 'Mot de passe incorrect'],
    ["OBS a renvoyé un Hello — l'identification a été rejetée. Vérifiez le mot de passe (Server Secret).", 'Mot de passe incorrect'],
    ['HTTP 401', 'Mot de passe incorrect'],
    [
      "Version du protocole non prise en charge : OBS n'accepte pas la version 1 (code=4010, reason=refused). Ce programme parle obs-websocket 5…",
      "Version d'OBS non prise en charge",
    ],
    ['CONNECTION REFUSED', 'Échec de connexion'],
    ['URL invalide : invalid port number', 'Échec de connexion'],
  ])('%s → %s', (texte, titre) => {
    expect(formaterErreurOBS(texte, 'erreur')?.titre).toBe(titre);
  });

  it('answers nothing outside the error state or without a text; the last rule keeps the text as detail', () => {
    expect(formaterErreurOBS('refus', 'connecte')).toBeNull();
    expect(formaterErreurOBS('', 'erreur')).toBeNull();
    expect(formaterErreurOBS(null, 'erreur')).toBeNull();
    expect(formaterErreurOBS('bizarre', 'erreur')).toEqual({
      titre: 'Échec de connexion',
      detail: 'bizarre',
      conseil: "Vérifiez qu'OBS est lancé et que le serveur WebSocket est activé.",
    });
    expect(formaterErreurOBS('Authentication failed.', 'erreur')).toEqual({
      titre: 'Mot de passe incorrect',
      detail: 'Le « Server Secret » saisi ne correspond pas à celui configuré dans OBS.',
      conseil:
        "Trouvable dans OBS : Outils → Paramètres du serveur WebSocket → « Server Secret ». Vous pouvez aussi cliquer sur « Récupérer automatiquement » pour relire la config d'OBS.",
    });
  });

  it('keeps the explanation on view while the core retries, not once the user asks again', () => {
    expect(erreurAffichee('Authentication failed.', 'en-cours')?.titre).toBe('Mot de passe incorrect');
    expect(erreurAffichee(null, 'en-cours')).toBeNull();
    expect(erreurAffichee('Authentication failed.', 'connecte')).toBeNull();
  });
});

describe('autoConnecter', () => {
  const DETECTEE = configWebsocket({ port: 4460, urlSuggeree: 'ws://127.0.0.1:4460', serverSecret: 'detecte', authActive: true });
  const SANS_MDP = { ...DETECTEE, serverSecret: null, authActive: false };
  const DEFAUT = { ...SANS_MDP, port: 4455, urlSuggeree: 'ws://127.0.0.1:4455' };

  it.each([
    ['nothing detected or saved', null, {}, null, ['ws://127.0.0.1:4455', '']],
    ['nothing detected, a saved address without password (OBS without auth elsewhere)', null, { obs_url: 'ws://10.0.0.2:4470' }, null, ['ws://10.0.0.2:4470', '']],
    ['nothing detected, saved address and password', null, { obs_url: 'ws://10.0.0.2:4470' }, 'sauve', ['ws://10.0.0.2:4470', 'sauve']],
    ["OBS's settings win over the saved ones", DETECTEE, { obs_url: 'ws://10.0.0.2:4470' }, 'sauve', ['ws://127.0.0.1:4460', 'detecte']],
    ['detected without password: the saved password, the detected address', SANS_MDP, { obs_url: 'ws://10.0.0.2:4470' }, 'sauve', ['ws://127.0.0.1:4460', 'sauve']],
    ['detected at the default address without password: the saved address too', DEFAUT, { obs_url: 'ws://10.0.0.2:4470' }, 'sauve', ['ws://10.0.0.2:4470', 'sauve']],
    ['detected without password, nothing saved', SANS_MDP, { obs_url: 'ws://10.0.0.2:4470' }, null, ['ws://127.0.0.1:4460', '']],
  ] as const)('%s', async (_, detectee, parametres, mdpSauve, [url, motDePasse]) => {
    const coffre = new CoffreMemoire();
    if (mdpSauve !== null) deposer(coffre, 'twitch_client', { obs_mot_de_passe: mdpSauve });
    const { obs, pont } = await chargerObs(
      detectee ? { obs_lire_config_websocket: detectee } : {},
      { parametres: { ...parametres }, coffre },
    );
    await obs.autoConnecter();
    expect(pont.appels.filter((a) => a.cmd === 'obs_connecter').map((a) => a.args)).toEqual([{ url, motDePasse }]);
    expect(get(obs.etatConnexion)).toBe('en-cours');
  });

  it('does nothing while connecting or connected', async () => {
    const { obs, pont } = await chargerObs();
    for (const etat of ['en-cours', 'connecte'] as const) {
      obs.etatConnexion.set(etat);
      await obs.autoConnecter();
    }
    expect(pont.commandes()).not.toContain('obs_connecter');
  });

  it('retries a refused command after 2, 4, 8, then every 10 s, disconnected meanwhile, until stopped', async () => {
    const { obs, envois } = await chargerObs({ obs_connecter: new Error('URL invalide : invalid port number') });
    await obs.autoConnecter();
    expect([get(obs.etatConnexion), get(obs.erreurConnexion)]).toEqual(['deconnecte', null]);
    await vi.advanceTimersByTimeAsync(34_000);
    const essais = envois.filter((e) => e.cmd === 'obs_connecter').map((e) => e.t);
    expect(essais.slice(1).map((t, i) => t - essais[i])).toEqual([2000, 4000, 8000, 10000, 10000]);
    await obs.arreterRetryAuto();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(envois.filter((e) => e.cmd === 'obs_connecter')).toHaveLength(6);
  });

  it("gives way to the user's own connection made while it reads the settings", async () => {
    let lire!: () => void;
    const { obs, pont } = await chargerObs({
      obs_lire_config_websocket: () => new Promise((fin) => (lire = () => fin(configWebsocketIntrouvable()))),
    });
    const auto = obs.autoConnecter();
    await vi.advanceTimersByTimeAsync(0);
    await obs.connecterOBS('ws://127.0.0.1:4455', 'tape');
    lire();
    await auto;
    expect(pont.appels.filter((a) => a.cmd === 'obs_connecter').map((a) => a.args)).toEqual([
      { url: 'ws://127.0.0.1:4455', motDePasse: 'tape' },
    ]);
  });
});

describe('connection events', () => {
  it('shows no error notification during the automatic attempt, keeps the last error through retries, and notifies each new error of a manual attempt once', async () => {
    const { obs, pont, notifications } = await chargerObs({ obs_lister_scenes: { scenes: ['Jeu'], sceneActive: 'Jeu' } });
    const arreter = await obs.initialiserEcouteurEvenements();
    await vi.advanceTimersByTimeAsync(0);
    const requis = "OBS requiert un mot de passe. Dans OBS : Outils → Paramètres du serveur WebSocket → cochez 'Activer l'authentification'…";

    // The core supervisor's retries of the automatic attempt: "en-cours" (no error), then "erreur".
    for (let i = 0; i < 3; i++) {
      pont.recevoir('obs:connexion', { etat: 'en-cours', erreur: null });
      expect(get(obs.erreurConnexion)).toBe(i === 0 ? null : requis);
      pont.recevoir('obs:connexion', { etat: 'erreur', erreur: requis });
      expect([get(obs.etatConnexion), get(obs.erreurConnexion)]).toEqual(['erreur', requis]);
    }
    pont.recevoir('obs:connexion', { etat: 'en-cours', erreur: '' });
    expect(get(obs.erreurConnexion)).toBe(requis);
    expect(notifications).toEqual([]);

    // The user's own attempt: each distinct error once, for 8 s.
    await obs.connecterOBS('ws://127.0.0.1:4455', 'faux');
    const refus = 'OBS a fermé la connexion (code=4009, reason=Authentication failed.)';
    for (const erreur of [refus, refus, 'Connexion perdue', refus]) pont.recevoir('obs:connexion', { etat: 'erreur', erreur });
    expect(notifications).toEqual([`erreur 8000: ${refus}`, 'erreur 8000: Connexion perdue', `erreur 8000: ${refus}`]);

    // A connection forgets the last notified error.
    pont.recevoir('obs:connexion', { etat: 'connecte', erreur: null });
    await vi.advanceTimersByTimeAsync(2000);
    pont.recevoir('obs:connexion', { etat: 'erreur', erreur: refus });
    expect(notifications.filter((n) => n.startsWith('erreur'))).toHaveLength(4);
    await arreter();
    expect(pont.nombreEcouteurs('obs:connexion')).toBe(0);
  });

  it('reports a refused manual connection at once and clears it at the next one', async () => {
    const { obs } = await chargerObs({ obs_connecter: new Error('URL invalide : empty host') });
    await obs.connecterOBS('ws://', '');
    expect([get(obs.etatConnexion), get(obs.erreurConnexion)]).toEqual(['erreur', 'URL invalide : empty host']);
    const suite = obs.connecterOBS('ws://127.0.0.1:4455', '');
    expect([get(obs.etatConnexion), get(obs.erreurConnexion)]).toEqual(['en-cours', null]);
    await suite;
  });

  it('forgets scenes, sources, thumbnails and profiles on disconnection, even when the core fails', async () => {
    const { obs } = await chargerObs({ obs_deconnecter: new Error('non') });
    obs.etatConnexion.set('connecte');
    obs.scenes.set(['A']);
    obs.sceneActive.set('A');
    obs.sourcesScene.set([{ nom: 'S', typeSource: 'x', index: 0, miniature: null }]);
    obs.miniaturesScenes.set([{ nom: 'A', miniature: null }]);
    obs.profils.set(['P']);
    obs.profilActif.set('P');
    await obs.deconnecterOBS();
    expect([
      get(obs.etatConnexion),
      get(obs.scenes),
      get(obs.sceneActive),
      get(obs.sourcesScene),
      get(obs.miniaturesScenes),
      get(obs.profils),
      get(obs.profilActif),
    ]).toEqual(['deconnecte', [], null, [], [], [], null]);
  });
});
