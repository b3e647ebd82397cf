// A streamer's settings across a restart of the page: every card configured through its own store in one
// page life writes the settings file (and the vault) as it does in the program; a fresh page (new
// modules, as after a restart) then runs the dashboard's real start-up against what was written, and each
// card must be back and working: its state, and what it hands to the core (shortcuts, splitter, OBS,
// chat). The program-level journeys (real window, real core) are the end-to-end tests; this one covers
// every settings key at once.
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CoffreMemoire } from '../../test/coffre-memoire';
import { configWebsocketIntrouvable, infosUtilisateur, presenceChat } from '../../test/enregistrements';
import { magasinMemoire, PontMemoire, type Reponses } from '../../test/pont-memoire';
import { TOKENS, TOUS_LES_SCOPES, VALIDATION } from '../../test/store-twitch';

const URL_OBS = 'ws://127.0.0.1:4466';
const MOT_DE_PASSE_OBS = 'secret-obs';
const LSS = { nom_jeu: 'Jeu', nom_categorie: 'Any%', segments: [{ nom: 'Un', pb_real_time: 10.5, pb_game_time: null }] };
const REGLAGES_ASL = ['start', 'split', 'reset'].map((id) => ({ id, label: id, value: true, parent: null }));

// What the core answers in both page lives: the commands the start-up and the cards use.
function reponsesCoeur(coffre: CoffreMemoire): Reponses {
  return {
    ...coffre.reponses(),
    url_medias: 'http://127.0.0.1:4321/medias',
    obs_lire_config_websocket: configWebsocketIntrouvable(),
    twitch_valider_token: VALIDATION,
    twitch_scopes_manquants: (a) => TOUS_LES_SCOPES.filter((s) => !a.scopesToken.includes(s)),
    speedrun_charger_asl: REGLAGES_ASL,
    speedrun_charger_lss: LSS,
    chat_est_connecte: false,
    clavier_libelles_touches: {},
    lecteur_musique_configurer_audio: 'QIV Musique',
    twitch_get_user_info: (a) => infosUtilisateur({ id: '9', login: a.login, display_name: 'Amie', profile_image_url: '', description: '' }),
  };
}

// The settings file and the vault outlive the page, as on disk.
let magasin = magasinMemoire();
let coffre = new CoffreMemoire();

async function nouvellePage(): Promise<PontMemoire> {
  vi.resetModules();
  return new PontMemoire({ ...magasin.reponses, ...reponsesCoeur(coffre) }).installer();
}

// Lets debounced saves (300–400 ms) and chained start-up steps run to their end.
const laisserFiler = async (ms = 1500) => {
  await vi.advanceTimersByTimeAsync(ms);
};

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
  vi.setSystemTime(new Date('2026-03-02T18:00:00Z'));
  for (const niveau of ['log', 'info', 'warn', 'error'] as const) vi.spyOn(console, niveau).mockImplementation(() => {});
  magasin = magasinMemoire();
  coffre = new CoffreMemoire();
  document.body.innerHTML = '';
  localStorage.clear();
});
afterEach(() => {
  PontMemoire.retirer();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('a restart of the page', () => {
  it('finds every card where the streamer left it, and working', { timeout: 60000 }, async () => {
    // ---- The first day: signed in to Twitch; each card configured through its store, as its card does.
    coffre.deposerTokens(TOKENS);
    await nouvellePage();
    const theme = await import('../../features/preferences/theme');
    const i18n = await import('../../base/textes');
    const prefs = await import('../../features/preferences/store');
    const onboarding = await import('../../features/bienvenue/store');
    const miniLecteur = await import('../../features/medias/mini-lecteur');
    const ecranAttente = await import('../../features/ecran-attente/store');
    const musique = await import('../../features/musique/store');
    const communaute = await import('../../features/communaute/store');
    const registre = await import('../../features/chat/registre-commandes');
    const clips = await import('../../features/communaute/clips-bienvenue');
    const bandeau = await import('../../features/interactions-viewer/bandeau');
    const commandesViewer = await import('../../features/interactions-viewer/commandes-viewer');
    const pad = await import('../../features/pad-numerique/store');
    const planning = await import('../../features/planning/store');
    const presentation = await import('../../features/presentation/store');
    const justChatting = await import('../../features/just-chatting/store');
    const raccourcis = await import('../../features/raccourcis/store');
    const speedrun = await import('../../features/speedrun/store');
    const chat = await import('../../features/chat/store');
    const transitions = await import('../../features/transitions/store');
    const scenes = await import('../../features/scenes/store');
    const connexionObs = await import('../../features/obs/connexion-utils');
    const compte = await import('../../features/obs/compte-streaming');
    const musiqueCarte = await import('../../features/musique/carte');
    const objectifs = await import('../../features/objectifs/store');

    // The loaders first, as the start-up runs them: the stores that save on change save only once loaded.
    await Promise.all([
      musique.chargerConfigLecteurMusique(),
      transitions.chargerConfigTransitions(),
      scenes.chargerEtAppliquerScenes(),
      planning.chargerConfigDiffusionPlanning(),
      raccourcis.chargerRaccourcis(),
      onboarding.chargerOnboarding(),
    ]);
    await theme.changerTheme('clair');
    await i18n.changerLangue('fr');
    await prefs.changerTailleUi('large');
    await prefs.changerFormatDate('millisecondes');
    await prefs.changerScanlines(false);
    await prefs.changerModeAffichage('theme');
    await onboarding.marquerOnboardingVu();
    await miniLecteur.definirVolumeGlobal(0.3);
    await miniLecteur.enregistrerBoucleAB('clip.mp4', { debut: 1, fin: 4 });
    ecranAttente.mettreAJourConfigEcranAttente({ titre: 'Pause café', duree: 300 });
    await ecranAttente.sauvegarderConfigEcranAttente();
    ecranAttente.mettreAJourPositionEcranAttente('titre', { x: 123 });
    const un = musique.ajouterPiste('un.mp3', 0, 'Groupe - Un.mp3')!;
    const deux = musique.ajouterPiste('deux.mp3', 0, 'Groupe - Deux.mp3')!;
    musique.jouerPiste(deux);
    musique.definirVolume(0.4);
    musique.basculerModeRepetition();
    musique.definirGainBande(3, -6);
    await musiqueCarte.routerVersObs();
    musique.pause();
    communaute.majConfigCommunaute({ intervallePolling: 120000, detecterUnfollows: false });
    await registre.activerCommande('!song', false);
    await clips.mettreAJourConfigClip({ dureeMax: 25 } as never);
    await clips.mettreAJourConfigViewer('twitch', '77', { actif: false, clip: { id: 'c1', url: 'https://clips.twitch.tv/c1' } as never });
    await bandeau.mettreAJourConfigBandeau({ actif: false } as never);
    await commandesViewer.creerCommandeViewer({ nom: '!salut', texte: 'Salut à toi', reponseChat: 'Salut !' });
    pad.importerMediaPad('Numpad7', 1, 'audio', 'klaxon.mp3', 'klaxon.mp3');
    pad.changerPlage(1);
    await pad.sauvegarderConfigPad();
    await planning.enregistrerEvenement({
      id: 'ev1', titre: 'Course', date: '2026-03-03', heureDebut: '20:00', heureFin: '22:00', description: '', image: '', categorie: 'speedrun',
    });
    planning.ajouterJeuPersonnalise({ id: 'jeu-perso', titre: 'Mon jeu', image: '' } as never);
    planning.basculerPartageDiffusion();
    presentation.ajouterFollower({ user_id: '9', user_login: 'Amie' });
    presentation.enregistrerPresence(presenceChat({ user_id: '5', login: 'habitue', display_name: 'Habitué', timestamp: Date.now() }));
    justChatting.setTitrePersonnalise('Discussion du soir');
    await raccourcis.assignerRaccourci('scenes:suivante', { code: 'KeyQ', ctrl: true, shift: true, alt: false, meta: false });
    await speedrun.chargerScriptAsl('/runs/jeu.asl');
    await speedrun.chargerSplitsLss('/runs/jeu.lss');
    await speedrun.majSettingsSpeedrun(true, true, false);
    await chat.mettreAJourStyle({ fontSize: 28 });
    transitions.transitionsConfig.update((c) => ({ ...c, effetId: 'rideau', active: false }));
    scenes.ajouterWidget('speedrun', { titre: 'Splits', contenu: { cheminAsl: '/runs/jeu.asl', cheminLss: '/runs/jeu.lss' } });
    scenes.definirFondScene({ kind: 'image', cheminAbsolu: 'fond.png', nomFichier: 'fond.png' });
    scenes.mettreAJourCadreScene({ style: 'neon', couleur: '#ff00aa', actif: true });
    objectifs.chargerObjectifsDepuisScene(get(scenes.sceneActive));
    objectifs.ajouterObjectif({ ...objectifs.creerObjectif('follower'), titre: 'Vers les 100', cible: 100, actif: true });
    objectifs.flushSauvegardeObjectifs();
    await connexionObs.sauvegarderConfigObs(URL_OBS, MOT_DE_PASSE_OBS);
    await compte.sauvegarderCompteStreaming('streameuse', 'live_cle', 'rtmp://serveur/app');
    await laisserFiler();
    await scenes.flushSauvegardeScenes();
    await musique.flushSauvegardeLecteurMusique();
    await laisserFiler();

    const ecrit = Object.fromEntries(magasin.enregistre);
    expect(JSON.stringify(ecrit)).not.toContain(MOT_DE_PASSE_OBS);
    expect(JSON.stringify(ecrit)).not.toContain('live_cle');

    // ---- The next day: a fresh page on the same file, through the dashboard's own start-up. Meanwhile
    // a track and the keypad's sound left the media folder (the overlay server answers 404 for them).
    const demandes: string[] = [];
    vi.stubGlobal('fetch', async (adresse: string) => {
      demandes.push(adresse);
      return { status: /\/(un|klaxon)\.mp3$/u.test(adresse) ? 404 : 200 };
    });
    const pont = await nouvellePage();
    // Every warning shown, even one gone before the checks below.
    const attentions = new Map<number, string>();
    (await import('../../base/notifications')).notifications.subscribe((liste) => {
      for (const n of liste) if (n.type === 'attention') attentions.set(n.id, n.message);
    });
    const { etapesDemarrage } = await import('./etapes');
    const { Arrets, lancerEtapes } = await import('./demarrage');
    lancerEtapes(etapesDemarrage({ arrets: new Arrets(), ouvrirChoixDepot: () => {} }));
    await laisserFiler(5000);
    const appels = (cmd: string) => pont.appels.filter((a) => a.cmd === cmd).map((a) => a.args);

    // Language and theme, interface preferences, the welcome already seen.
    expect(get((await import('../../base/textes')).langueStore)).toBe('fr');
    expect(get((await import('../../features/preferences/theme')).themeStore)).toBe('clair');
    const prefs2 = await import('../../features/preferences/store');
    expect([get(prefs2.tailleUiStore), get(prefs2.formatDateStore), get(prefs2.scanlinesStore), get(prefs2.modeAffichageStore)]).toEqual([
      'large',
      'millisecondes',
      false,
      'theme',
    ]);
    const onboarding2 = await import('../../features/bienvenue/store');
    expect([get(onboarding2.onboardingCharge), get(onboarding2.onboardingVu)]).toEqual([true, true]);
    // The mini player's volume and its A-B loop.
    const miniLecteur2 = await import('../../features/medias/mini-lecteur');
    expect([get(miniLecteur2.volumeGlobal), get(miniLecteur2.bouclesAB)['clip.mp4']]).toEqual([0.3, { debut: 1, fin: 4 }]);
    // The waiting screen's settings and its title's place.
    const ecranAttente2 = (await import('../../features/ecran-attente/store')).ecranAttenteStore;
    expect(get(ecranAttente2).configuration).toMatchObject({ titre: 'Pause café', duree: 300 });
    expect(get(ecranAttente2).positions.titre.x).toBe(123);
    // The music player: its tracks, the current one, its sound, routed to OBS again once OBS is there.
    const musique2 = await import('../../features/musique/store');
    const lecteur = get(musique2.lecteurMusique);
    expect(lecteur.playlist.map((p) => p.nom)).toEqual(['Un', 'Deux']);
    expect([get(musique2.pisteCourante)?.nom, lecteur.enLecture, lecteur.volume, lecteur.modeRepetition, lecteur.equalizer[3]]).toEqual([
      'Deux',
      false,
      0.4,
      'tout',
      -6,
    ]);
    expect(lecteur.sourceAudioObs).toBe('QIV Musique');
    // The moved track kept, marked and said once, as the keypad's sound is; nothing else is asked twice.
    expect(lecteur.playlist.map((p) => p.nomFichier)).toEqual(['un.mp3', 'deux.mp3']);
    expect([...get((await import('../../features/musique/carte')).pistesIntrouvables)]).toEqual([lecteur.playlist[0].id]);
    expect([...attentions.values()].sort()).toEqual([
      'Pad numérique : médias introuvables dans le dossier des médias — 7 (plage 2) : klaxon.mp3',
      'Pistes introuvables dans le dossier des médias (gardées dans la playlist) : Un',
    ]);
    expect(demandes.filter((a) => a.endsWith('/un.mp3'))).toHaveLength(1);
    // Routed before: routed again at the first OBS connection, at the volume the card shows.
    expect(appels('lecteur_musique_configurer_audio')).toEqual([]);
    (await import('../../features/obs/etat')).etatConnexion.set('connecte');
    await laisserFiler();
    expect(appels('lecteur_musique_configurer_audio')).toEqual([{ volume: 0.4, sourceId: null }]);
    // The community's settings.
    expect(get((await import('../../features/communaute/store')).configCommunaute)).toMatchObject({ intervallePolling: 120000, detecterUnfollows: false });
    // The chat: its commands' states, the welcome clips, the first-message banner, the viewer commands,
    // the style; signed in, it comes back by itself.
    expect(get((await import('../../features/chat/registre-commandes')).etatCommandes)['!song']).toBe(false);
    const clips2 = await import('../../features/communaute/clips-bienvenue');
    expect(clips2.configClip()).toMatchObject({ dureeMax: 25 });
    expect(get(clips2.clipsViewers).twitch?.['77']).toMatchObject({ actif: false });
    expect(get((await import('../../features/interactions-viewer/bandeau')).bandeauPremierConfig)).toMatchObject({ actif: false });
    expect(get((await import('../../features/interactions-viewer/commandes-viewer')).listeCommandesViewer).map((c) => [c.nom, c.reponseChat])).toEqual([['!salut', 'Salut !']]);
    expect(get((await import('../../features/chat/store')).chatStyle).fontSize).toBe(28);
    expect(appels('chat_connecter')).toEqual([{ plateforme: 'twitch' }]);
    // The keypad's media and bank.
    const pad2 = get((await import('../../features/pad-numerique/store')).padNumeriqueStore);
    expect([pad2.plageActuelle, pad2.touches.Numpad7_1.mediaUrl]).toEqual([1, 'klaxon.mp3']);
    // The schedule, its games and its place on stream; the presentation's streamers; the audience seen.
    const planning2 = await import('../../features/planning/store');
    expect(get(planning2.evenementsStore).map((e) => e.titre)).toEqual(['Course']);
    expect(get(planning2.jeuxPersonnalisesStore).map((j) => j.id)).toEqual(['jeu-perso']);
    expect(get(planning2.partageDiffusionActif)).toBe(true);
    const presentation2 = await import('../../features/presentation/store');
    expect(get(presentation2.streamersPresentation).map((s) => s.login)).toEqual(['amie']);
    expect(Object.keys(get(presentation2.presenceViewersStore))).toEqual(['5']);
    expect(get((await import('../../features/just-chatting/store')).justChattingStore).titrePersonnalise).toBe('Discussion du soir');
    // The shortcuts: the saved binding handed to the core, and the watch started.
    const table = appels('raccourcis_definir').at(-1)?.raccourcis as { id: string; code: string }[];
    expect(table.find((r) => r.id === 'scenes:suivante')).toMatchObject({ code: 'KeyQ', ctrl: true, shift: true });
    expect(pont.commandes()).toContain('raccourcis_demarrer');
    // The splitter: the script back in the engine with its settings, the split file read.
    expect(appels('speedrun_charger_asl')).toEqual([{ path: '/runs/jeu.asl' }]);
    expect(appels('speedrun_charger_lss')).toEqual([{ path: '/runs/jeu.lss' }]);
    const speedrun2 = get((await import('../../features/speedrun/store')).speedrunStore);
    expect(speedrun2.settings.map((r) => r.value)).toEqual([true, true, false]);
    expect(speedrun2.segmentsLss).toEqual(LSS.segments);
    // Transitions, scenes and their widgets and background.
    expect(get((await import('../../features/transitions/store')).transitionsConfig)).toMatchObject({ effetId: 'rideau', active: false });
    const scene = get((await import('../../features/scenes/store')).sceneActive);
    expect(scene?.fond).toMatchObject({ cheminAbsolu: 'fond.png' });
    expect(scene?.widgets.map((w) => [w.type, w.titre])).toEqual([['speedrun', 'Splits']]);
    expect(scene?.cadreWidget).toMatchObject({ style: 'neon', couleur: '#ff00aa', actif: true });
    // The goals of the active scene, shown again.
    const goals = get((await import('../../features/objectifs/store')).objectifsStore).goals;
    expect(goals.filter((g) => g.titre === 'Vers les 100').map((g) => [g.type, g.cible, g.actif])).toEqual([['follower', 100, true]]);
    // OBS: the saved address with the password read back from the vault.
    expect(appels('obs_connecter')[0]).toEqual({ url: URL_OBS, motDePasse: MOT_DE_PASSE_OBS });
    // The stream account, its key in the vault.
    const compte2 = await import('../../features/obs/compte-streaming');
    await compte2.chargerCompteStreaming();
    expect(get(compte2.compteTwitch)).toMatchObject({ nomChaine: 'streameuse', cleStream: 'live_cle', serveur: 'rtmp://serveur/app' });
    // Nothing of this was an error the streamer would see.
    expect(get((await import('../../base/notifications')).notifications).filter((n) => n.type === 'erreur')).toEqual([]);
  });
});
