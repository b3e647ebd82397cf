import type { Component } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { chargerObs, preparerTestsObs } from '../../test/store-obs';
import { streamInfo } from '../../test/enregistrements';
import type { Reponses } from '../../test/pont-memoire';
import { CoffreMemoire } from '../../test/coffre-memoire';

preparerTestsObs();

// The store modules are loaded afresh for each test: Svelte's runtime with them, so the components and
// these calls share one.
let svelte: typeof import('svelte');
const flushSync = () => svelte.flushSync();
const montes: Record<string, unknown>[] = [];
afterEach(async () => {
  for (const m of montes.splice(0)) await svelte.unmount(m);
});

async function monter(composant: Component<Record<string, unknown>>, props: Record<string, unknown> = {}) {
  montes.push(svelte.mount(composant, { target: document.body, props }));
  flushSync();
  await vi.advanceTimersByTimeAsync(0);
}

/** A fresh store over the bridge, then the card built against it, in French. */
async function carte(
  chemin: string,
  reponses: Reponses = {},
  parametres: Record<string, unknown> = {},
  coffre = new CoffreMemoire(),
) {
  const monde = await chargerObs(reponses, { parametres, coffre });
  svelte = await import('svelte');
  (await import('../../base/textes')).langueStore.set('fr');
  const module = (await import(/* @vite-ignore */ chemin)) as { default: Component<Record<string, unknown>> };
  await monter(module.default);
  return monde;
}

const $ = <T extends HTMLElement = HTMLElement>(s: string) => document.querySelector<T>(s);
const $$ = (s: string) => [...document.querySelectorAll<HTMLElement>(s)];
const texte = (s: string) => $(s)?.textContent?.replace(/\s+/g, ' ').trim() ?? null;
const bouton = (libelle: string) => $$('button').find((b) => b.textContent?.includes(libelle))!;
async function cliquer(element: HTMLElement) {
  element.click();
  flushSync();
  await vi.advanceTimersByTimeAsync(0);
}
async function saisir(selecteur: string, valeur: string) {
  const champ = $<HTMLInputElement>(selecteur)!;
  champ.value = valeur;
  champ.dispatchEvent(new Event('input', { bubbles: true }));
  flushSync();
  await vi.advanceTimersByTimeAsync(0);
}
const choisir = async (selecteur: string, valeur: string) => {
  const champ = $<HTMLSelectElement>(selecteur)!;
  champ.value = valeur;
  champ.dispatchEvent(new Event('change', { bubbles: true }));
  flushSync();
  await vi.advanceTimersByTimeAsync(0);
};

describe('OBS connection card', () => {
  it('fills the form from a portable OBS with authentication, and keeps a typed password when OBS has none', async () => {
    const portable = { source: 'portable', urlSuggeree: 'ws://127.0.0.1:4460', serverSecret: 'detecte', authActive: true, port: 4460 };
    const { pont, notifications } = await carte('../connexions/PanelConnexionsObs.svelte', { obs_lire_config_websocket: portable });
    expect($<HTMLInputElement>('input[type=text]')!.value).toBe('ws://127.0.0.1:4455');
    await cliquer($('[data-action=recuperer-auto]')!);
    expect(texte('.detectee')).toBe('✓ Config OBS détectée (mode portable + auth).');
    expect([$<HTMLInputElement>('input[type=text]')!.value, $<HTMLInputElement>('input[type=password]')!.value]).toEqual([
      'ws://127.0.0.1:4460',
      'detecte',
    ]);
    expect(notifications).toEqual(['succes 4000: Config OBS trouvée (mode portable) ✓']);

    pont.reponses.obs_lire_config_websocket = { ...portable, source: 'standard', serverSecret: null, authActive: false, urlSuggeree: 'ws://127.0.0.1:4455' };
    await saisir('input[type=password]', 'tape');
    await cliquer($('[data-action=recuperer-auto]')!);
    expect(texte('.detectee')).toBe('✓ Config OBS détectée (standard).');
    expect($<HTMLInputElement>('input[type=password]')!.value).toBe('tape');
    expect(notifications.at(-1)).toBe("info 4000: Config OBS trouvée, mais aucune authentification n'est activée.");
  });

  it('sends one connection for two quick presses, saves first, and cannot connect without an address', async () => {
    let repondre!: () => void;
    const { pont } = await carte('../connexions/PanelConnexionsObs.svelte', {
      obs_connecter: () => new Promise<null>((fin) => (repondre = () => fin(null))),
    });
    await saisir('input[type=password]', 's3cret');
    const connecter = $('[data-action=connecter-obs]')!;
    connecter.click();
    connecter.click();
    flushSync();
    await vi.advanceTimersByTimeAsync(0);
    expect(pont.commandes().filter((c) => c === 'obs_connecter')).toHaveLength(1);
    expect(pont.commandes().indexOf('plugin:coffre|save')).toBeLessThan(pont.commandes().indexOf('obs_connecter'));
    repondre();
    await vi.advanceTimersByTimeAsync(0);
  });

  it('disables connecting with an empty address, and explains a timeout', async () => {
    const { obs } = await carte('../connexions/PanelConnexionsObs.svelte');
    await saisir('input[type=text]', '');
    expect($('[data-action=connecter-obs]')!.hasAttribute('disabled')).toBe(true);
    obs.erreurConnexion.set("Timeout : OBS n'a pas répondu en 10s");
    obs.etatConnexion.set('erreur');
    flushSync();
    expect(texte('.erreur strong')).toBe('OBS ne répond pas');
  });

  it('once connected: rebuilds the program scene and shows what was done, refreshes the broadcast, disconnects', async () => {
    const { obs, pont, notifications } = await carte('../connexions/PanelConnexionsObs.svelte', {
      obs_auto_configurer: { action: 'configure', actions: ['Scène « Tessaron » créée'], scenes: ['Tessaron'], sceneActive: 'Tessaron', overlay: 'navigateur' },
      diffusion_rafraichir: new Error('fenêtre absente'),
    });
    obs.etatConnexion.set('connecte');
    flushSync();
    expect([texte('[data-bloc=obs] .statut'), texte('.groupe h3')]).toEqual(['Connecté', 'Diffusion']);
    expect($('[data-bloc=twitch]')).toBeNull();
    await cliquer($('[data-action=recreer]')!);
    expect(texte('.actions')).toBe('• Scène « Tessaron » créée');
    await cliquer($('[data-action=rafraichir-obs]')!);
    expect(notifications).toEqual(['info 4000: Rafraîchissement OBS + QIV en cours…']);
    expect(console.warn).toHaveBeenCalledWith('[Connexions OBS] Rafraîchissement diffusion échoué :', 'fenêtre absente');
    expect(pont.commandes()).not.toContain('obs_connecter');
    await cliquer($('[data-action=deconnecter-obs]')!);
    expect([get(obs.etatConnexion), pont.commandes().at(-1)]).toEqual(['deconnecte', 'obs_deconnecter']);
  });
});

describe('welcome modal OBS block', () => {
  it('starts from the saved then detected settings, keeps the error on view while the core retries, and keeps the modal open while it sends', async () => {
    let repondre!: () => void;
    const monde = await chargerObs(
      {
        obs_lire_config_websocket: { port: 4455, source: 'standard', urlSuggeree: 'ws://127.0.0.1:4455', serverSecret: null, authActive: true },
        obs_connecter: () => new Promise<null>((fin) => (repondre = () => fin(null))),
      },
      { parametres: { obs_url: 'ws://127.0.0.1:4470', obs_password: 'ancien' } },
    );
    const arreter = await monde.obs.initialiserEcouteurEvenements();
    svelte = await import('svelte');
    (await import('../../base/textes')).langueStore.set('fr');
    const Modale = (await import('../bienvenue/ModaleBienvenue.svelte')).default as unknown as Component<Record<string, unknown>>;
    await monter(Modale, { onFermer: () => {} });
    const url = () => $<HTMLInputElement>('[data-bloc=obs] input[type=text]')!;
    const mdp = () => $<HTMLInputElement>('[data-bloc=obs] input[type=password]')!;
    expect([url().value, mdp().value]).toEqual(['ws://127.0.0.1:4455', 'ancien']);

    const requis = "OBS requiert un mot de passe. Dans OBS : Outils → Paramètres du serveur WebSocket → cochez 'Activer l'authentification'…";
    for (const [etat, erreur] of [['erreur', requis], ['en-cours', null], ['erreur', requis], ['en-cours', null]] as const) {
      monde.pont.recevoir('obs:connexion', { etat, erreur });
      flushSync();
      expect(texte('[data-bloc=obs] .erreur strong')).toBe('OBS requiert un mot de passe');
      expect([url().disabled, mdp().disabled]).toEqual([false, false]);
    }
    expect(monde.notifications).toEqual([]);

    await cliquer($('[data-bloc=obs] button.principal')!);
    expect($('.modale-bienvenue .fermer')).toBeNull();
    expect(texte('[data-bloc=obs] .pastille')).toBe('Connexion…');
    repondre();
    await vi.advanceTimersByTimeAsync(0);
    flushSync();
    expect($('.modale-bienvenue .fermer')).not.toBeNull();
    await arreter();
  });
});

describe('welcome modal OBS block, detection on demand', () => {
  it('says what the detection found, or that it found nothing', async () => {
    const portable = { source: 'portable', urlSuggeree: 'ws://127.0.0.1:4460', serverSecret: 'detecte', authActive: true, port: 4460 };
    const monde = await chargerObs({ obs_lire_config_websocket: portable });
    svelte = await import('svelte');
    (await import('../../base/textes')).langueStore.set('fr');
    const Modale = (await import('../bienvenue/ModaleBienvenue.svelte')).default as unknown as Component<Record<string, unknown>>;
    await monter(Modale, { onFermer: () => {} });
    // Opening detects silently.
    expect(texte('[data-bloc=obs] .detectee')).toBe('Config OBS détectée automatiquement (mode portable + auth).');
    expect(monde.notifications).toEqual([]);

    const detecter = () => cliquer($('[data-bloc=obs] [data-action=recuperer-auto]')!);
    await detecter();
    expect(monde.notifications).toEqual(['succes 4000: Config OBS trouvée (mode portable) ✓']);
    monde.pont.reponses.obs_lire_config_websocket = { source: 'introuvable', urlSuggeree: 'ws://127.0.0.1:4455', serverSecret: null, authActive: false, port: null };
    await detecter();
    expect($('[data-bloc=obs] .detectee')).toBeNull();
    expect(monde.notifications.at(-1)).toBe('info 4000: OBS non détecté. Saisissez le Server Secret manuellement.');
  });
});

describe('OBS scenes card', () => {
  it('switches to a clicked scene, sends nothing for the active one, and waits for the thumbnails', async () => {
    const { obs, pont } = await carte('../../vues/cartes/MiniaturesScenes.svelte', { obs_lister_sources_scene: [] });
    obs.scenes.set(['Jeu', 'Pause']);
    obs.sceneActive.set('Jeu');
    flushSync();
    expect([texte('h3'), $$('.tuile')]).toEqual(['Vos scènes OBS (2)', []]);
    obs.miniaturesScenes.set([
      { nom: 'Jeu', miniature: 'QQ==' },
      { nom: 'Pause', miniature: null },
    ]);
    flushSync();
    expect($<HTMLImageElement>('.tuile img')!.src).toBe('data:image/png;base64,QQ==');
    expect(texte('.tuile.active .badge')).toBe('Active');
    expect(texte('.tuile:not(.active) .vide')).toBe('Pause');
    await cliquer($('[aria-label="Scène Jeu"]')!);
    expect(pont.commandes()).toEqual([]);
    await cliquer($('[aria-label="Scène Pause"]')!);
    expect(pont.commandes()).toEqual(['obs_changer_scene', 'obs_lister_sources_scene']);
    expect(texte('.tuile.active .nom')).toBe('Pause');
  });
});

describe('recording card', () => {
  const LUS: Record<string, string> = {
    'Output.Mode': 'Simple',
    'Output.FilenameFormatting': 'Session %CCYY-%MM-%DD %hh-%mm-%ss',
    'SimpleOutput.RecQuality': 'Small',
    'SimpleOutput.VBitrate': '1000',
    'AdvOut.RecTracks': '3',
    'AdvOut.RecRescale': 'true',
  };

  it('reads the profile at opening, writes every field in order on apply, and reports the failures together', async () => {
    const ecrits: string[] = [];
    const { pont, notifications } = await carte('./PanelEnregistrement.svelte', {
      obs_statut_record: { actif: false, octets: 0, duree: 0, pause: false },
      obs_lire_parametre_profil: (a: Record<string, unknown>) => LUS[`${a.categorie}.${a.nom}`] ?? '',
      obs_lire_dossier_record: '',
      obs_ecrire_parametre_profil: (a: Record<string, unknown>) => {
        ecrits.push(`${a.categorie}.${a.nom}=${a.valeur}`);
        return a.nom === 'RecQuality' || a.nom === 'ABitrate' ? new Error('Non connecté à OBS') : null;
      },
    });
    await vi.advanceTimersByTimeAsync(0);
    expect($<HTMLInputElement>('[data-champ=titre]')!.value).toBe('Session');
    expect($<HTMLSelectElement>('[data-champ=qualite]')!.value).toBe('Small');
    await saisir('[data-champ=titre]', '  ');
    await cliquer($('button.appliquer')!);
    expect(ecrits).toEqual([
      'Output.Mode=Simple',
      'Output.FilenameFormatting=%CCYY-%MM-%DD %hh-%mm-%ss',
      'SimpleOutput.RecQuality=Small',
      'SimpleOutput.RecFormat=mkv',
      'SimpleOutput.RecEncoder=x264',
      'SimpleOutput.VBitrate=1000',
      'SimpleOutput.ABitrate=160',
    ]);
    expect(pont.commandes()).not.toContain('obs_definir_dossier_record');
    expect(notifications).toEqual(['erreur 6000: Erreurs : Qualité : Non connecté à OBS, Bitrate audio : Non connecté à OBS']);

    ecrits.length = 0;
    await choisir('[data-champ=mode]', 'Advanced');
    expect($<HTMLInputElement>('.parametres input[type=checkbox]')!.checked).toBe(true);
    await cliquer($('button.appliquer')!);
    expect(ecrits).toEqual([
      'Output.Mode=Advanced',
      'Output.FilenameFormatting=%CCYY-%MM-%DD %hh-%mm-%ss',
      'AdvOut.RecFormat=mkv',
      'AdvOut.RecEncoder=none',
      'AdvOut.RecRescale=true',
      'AdvOut.RecRescaleRes=1920x1080',
      'AdvOut.RecTracks=3',
      'AdvOut.RecMuxerCustom=',
    ]);
    expect(notifications.at(-1)).toBe("succes 4000: Paramètres d'enregistrement appliqués");
  });

  it('shows the recording under way and drives it', async () => {
    const { obs, pont, notifications } = await carte('./PanelEnregistrement.svelte', {
      obs_statut_record: { actif: true, octets: 1536, duree: 65000, pause: false },
      obs_lire_parametre_profil: '',
      obs_pause_record: new Error('Requête PauseRecord échouée : '),
    });
    obs.recordChemin.set('/home/u/Vidéos/Session 2026.mkv');
    obs.recordEtat.set('OBS_WEBSOCKET_OUTPUT_STARTED');
    flushSync();
    expect([texte('.statut'), texte('.duree'), texte('.taille'), $('.fichier')!.title]).toEqual([
      'Enregistrement',
      '00:01:05',
      '1.5 Ko',
      '/home/u/Vidéos/Session 2026.mkv',
    ]);
    await cliquer($('button.pause-reprise')!);
    expect(notifications).toEqual(['erreur 6000: Erreur pause : Requête PauseRecord échouée : ']);
    const statuts = pont.commandes().filter((c) => c === 'obs_statut_record').length;
    await vi.advanceTimersByTimeAsync(3000);
    expect(pont.commandes().filter((c) => c === 'obs_statut_record').length).toBe(statuts + 3);
  });
});

describe('profiles card', () => {
  it('refuses an existing name before sending, creates with Enter, and deletes in two steps', async () => {
    let liste = ['P', 'QA'];
    const { pont, notifications } = await carte('./PanelProfils.svelte', {
      obs_lister_profils: () => ({ profils: liste, profilActif: 'P' }),
      obs_creer_profil: (a) => ((liste = [...liste, a.nomProfil]), null),
      obs_supprimer_profil: (a) => ((liste = liste.filter((p) => p !== a.nomProfil)), null),
    });
    expect(texte('h3')).toBe('Profils OBS (2)');
    await saisir('.creation input', '  QA ');
    await cliquer(bouton('Créer'));
    expect(notifications).toEqual(['erreur 6000: Le profil « QA » existe déjà']);
    expect(pont.commandes()).not.toContain('obs_creer_profil');

    await saisir('.creation input', 'Stream 1080p');
    $('.creation input')!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    await vi.advanceTimersByTimeAsync(0);
    flushSync();
    expect(notifications.at(-1)).toBe('succes 4000: Profil « Stream 1080p » créé');
    expect($<HTMLInputElement>('.creation input')!.value).toBe('');

    await cliquer($('[aria-label="Supprimer le profil QA"]')!);
    await cliquer($('[aria-label="Supprimer le profil Stream 1080p"]')!);
    expect($$('.confirmer')).toHaveLength(1);
    expect(texte('.confirmation')).toContain('le profil « Stream 1080p »');
    await cliquer($('.confirmer')!);
    expect(pont.appels.filter((a) => a.cmd === 'obs_supprimer_profil').map((a) => a.args)).toEqual([{ nomProfil: 'Stream 1080p' }]);
    expect(texte('h3')).toBe('Profils OBS (2)');
    expect(pont.commandes()).not.toContain('obs_changer_profil');
  });
});

describe('sources card', () => {
  it('titles the card with "—" without a program scene, and shows a source without screenshot by its kind', async () => {
    const { obs } = await carte('./PanelSources.svelte');
    expect(texte('h3')).toBe('Sources — —');
    obs.sceneActive.set('Jeu');
    obs.sourcesScene.set([{ nom: '<b>Cam</b>', typeSource: 'v4l2_input', index: 0, miniature: null }]);
    flushSync();
    expect([texte('h3'), texte('.vide'), texte('figcaption'), $('figure')!.title]).toEqual([
      'Sources — Jeu',
      'v4l2_input',
      '<b>Cam</b>',
      '<b>Cam</b> (v4l2_input)',
    ]);
  });
});

describe('streaming card', () => {
  it("takes OBS's key when none is saved, and writes OBS's Twitch service with bwtest only for a named channel", async () => {
    const { pont, notifications, coffre } = await carte('../streaming/PanelStreaming.svelte', {
      obs_statut_stream: { actif: false, octets: 0, duree: 0, congestion: 0, reconnect: false },
      obs_lire_config_stream: { typeService: 'rtmp_custom', parametres: { key: 'cle-obs', server: 'rtmp://127.0.0.1/live' } },
    });
    await vi.advanceTimersByTimeAsync(0);
    expect($<HTMLInputElement>('.cle-stream')!.value).toBe('cle-obs');
    await cliquer($('button.appliquer')!);
    await saisir('input[placeholder=ma_chaine]', 'ma_chaine');
    await cliquer($('button.appliquer')!);
    expect(pont.appels.filter((a) => a.cmd === 'obs_ecrire_config_stream').map((a) => a.args)).toEqual([
      { typeService: 'rtmp_common', parametres: { service: 'Twitch', key: 'cle-obs', server: 'auto' } },
      { typeService: 'rtmp_common', parametres: { service: 'Twitch', key: 'cle-obs', server: 'auto', bwtest: false } },
    ]);
    expect(notifications).toEqual([
      'succes 4000: Configuration de streaming appliquée à OBS',
      'succes 4000: Configuration de streaming appliquée à OBS',
    ]);
    expect(coffre.fichiers.size).toBe(1);
  });

  it('starts the stream, shows it live, and reports a refused stop', async () => {
    const { obs, notifications } = await carte('../streaming/PanelStreaming.svelte', {
      obs_statut_stream: { actif: false, octets: 0, duree: 0, congestion: 0, reconnect: false },
      obs_stop_stream: new Error('Requête StopStream échouée : '),
    });
    await cliquer($('button.demarrer-arreter')!);
    expect(notifications).toEqual(['succes 4000: Stream démarré']);
    obs.streamActif.set(true);
    obs.streamEtat.set('OBS_WEBSOCKET_OUTPUT_STARTED');
    obs.streamDuree.set(5_400_000);
    obs.streamCongestion.set(0.125);
    flushSync();
    expect([texte('.statut'), texte('.duree'), texte('.lignes')]).toEqual(['En direct', '01:30:00', expect.stringContaining('12.5%')]);
    await cliquer($('button.demarrer-arreter')!);
    expect(notifications.at(-1)).toBe('erreur 6000: Erreur arrêt stream : Requête StopStream échouée : ');
  });
});

describe('streaming card, Twitch tab', () => {
  it('edits the channel: filled from Twitch, category searched from two characters 300 ms after typing, tags filtered, saved', async () => {
    const coffre = new CoffreMemoire();
    coffre.deposerTokens({ access_token: 'a', refresh_token: 'r', broadcaster_id: '42', login: 'moi', expires_in: 1 });
    const monde = await carte(
      '../streaming/PanelStreaming.svelte',
      {
        obs_statut_stream: { actif: false, octets: 0, duree: 0, congestion: 0, reconnect: false },
        twitch_search_categories: [{ id: '33214', name: 'Fortnite', box_art_url: 'https://img/{width}x{height}.jpg' }],
      },
      {},
      coffre,
    );
    const store = await import('../twitch');
    store.twitchConnecte.set(true);
    store.twitchChannelInfo.set({
      broadcaster_id: '42',
      broadcaster_login: 'moi',
      broadcaster_name: 'Moi',
      game_id: '509658',
      game_name: 'Just Chatting',
      title: 'Mon live',
      broadcaster_language: 'de',
      tags: ['Francais'],
    });
    flushSync();
    await cliquer(bouton('Dashboard Twitch'));
    const champ = (placeholder: string) => $<HTMLInputElement>(`.onglet-twitch input[placeholder="${placeholder}"]`)!;
    expect(champ('Titre de votre live').value).toBe('Mon live');
    expect($<HTMLImageElement>('.puce img')!.src).toBe('https://static-cdn.jtvnw.net/ttv-boxart/509658-144x192.jpg');

    await saisir('.onglet-twitch input[placeholder="Rechercher une catégorie…"]', 'f');
    await vi.advanceTimersByTimeAsync(1000);
    await saisir('.onglet-twitch input[placeholder="Rechercher une catégorie…"]', 'fo');
    await vi.advanceTimersByTimeAsync(299);
    expect(monde.pont.commandes()).not.toContain('twitch_search_categories');
    await vi.advanceTimersByTimeAsync(1);
    flushSync();
    expect(monde.pont.appels.filter((a) => a.cmd === 'twitch_search_categories').map((a) => a.args)).toEqual([{ accessToken: 'a', query: 'fo' }]);
    expect($<HTMLImageElement>('.resultats img')!.src).toBe('https://img/52x72.jpg');
    await cliquer($('.resultats button')!);

    await saisir('.onglet-twitch input[placeholder="Ajouter un tag…"]', 'deux mots!');
    champ('Ajouter un tag…').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    flushSync();
    expect($$('.tag').map((x) => x.firstChild?.textContent?.trim())).toEqual(['Francais', 'deuxmots']);
    await cliquer(bouton('Mettre à jour sur Twitch'));
    expect(monde.pont.appels.find((a) => a.cmd === 'twitch_modify_channel_info')?.args).toEqual({
      accessToken: 'a',
      broadcasterId: '42',
      titre: 'Mon live',
      gameId: '33214',
      langue: 'de',
      tags: ['Francais', 'deuxmots'],
    });
  });
});

describe('stream statistics card', () => {
  it('asks to connect OBS, collects, then shows the live badge, the bitrate, the levels and every 10th poll the viewers', async () => {
    let octets = 0;
    const coffre = new CoffreMemoire();
    coffre.deposerTokens({ access_token: 'a', refresh_token: 'r', broadcaster_id: '42', login: 'moi', expires_in: 1 });
    const { obs, pont } = await carte('../streaming/StatsStream.svelte', {
      twitch_get_stream_info: streamInfo({ type: 'live', viewer_count: 3 }),
      obs_stats_stream: () => ({
        cpu: 60,
        fps: 30,
        tempsRendu: 4,
        framesRenduSautees: 0,
        framesRenduTotal: 100,
        framesSortieSautees: 0,
        framesSortieTotal: 100,
        streamActif: true,
        streamOctets: (octets += 125_000),
        streamDuree: 59_000,
        streamCongestion: 0.125,
        streamReconnect: false,
      }),
    }, {}, coffre);
    expect(texte('.stats-stream p')).toBe('Connectez OBS pour voir la santé de votre stream.');
    obs.etatConnexion.set('connecte');
    flushSync();
    await vi.advanceTimersByTimeAsync(2000);
    flushSync();
    expect([texte('.badge'), texte('.duree'), texte('.kbps')]).toEqual(['EN DIRECT', '0:59', '1000 kbps']);
    expect($$('.indicateur').map((i) => `${i.dataset.niveau} ${i.textContent?.replace(/\s+/g, ' ').trim()}`)).toEqual([
      "warn CPU d'OBS 60.0%",
      'ok FPS 30',
      'ok Rendu moyen 4.0ms',
      'ok Frames perdues (encodage) 0.00%',
      'ok Frames sautées (rendu) 0.00%',
      'ok Congestion réseau 13%',
    ]);
    expect($('svg path.ligne')).not.toBeNull();
    expect($('.viewers')).toBeNull();
    await vi.advanceTimersByTimeAsync(8000);
    flushSync();
    expect(pont.appels.filter((a) => a.cmd === 'twitch_get_stream_info').map((a) => a.args)).toEqual([{ accessToken: 'a', broadcasterId: '42' }]);
    expect(texte('.viewers')).toBe('3 viewers');
  });
});
