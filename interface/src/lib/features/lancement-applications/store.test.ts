import { flushSync, mount, unmount } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import LancementApplications from './LancementApplications.svelte';
import { langueStore } from '../../base/textes';
import { PontMemoire } from '../../test/pont-memoire';
import * as L from './store';
import { notifications } from '../../base/notifications';
import { etatConnexion } from '../obs';
import * as S from '../scenes/store';

const APPS: L.ApplicationWindows[] = [
  { nom: 'Discord', chemin: '/usr/share/applications/discord.desktop', executable: 'Discord' },
  { nom: 'Steam', chemin: '/usr/share/applications/steam.desktop', executable: 'steam' },
  { nom: 'Jeu libre', chemin: '/home/s/.local/share/applications/jeu.desktop', executable: 'SteamLauncher' },
  { nom: 'Éditeur', chemin: '/usr/share/applications/gedit.desktop', executable: 'gedit' },
];

let pont: PontMemoire;
const appels = (cmd: string) => pont.appels.filter((a) => a.cmd === cmd).map((a) => a.args);
const messages = () => get(notifications).map((n) => [n.type, n.message]);

function widget(type = 'vide'): S.Widget {
  S.ajouterWidget(type, { x: 10, y: 20, largeur: 640, hauteur: 360 });
  const w = get(S.widgetsActifs).at(-1)!;
  S.selectionnerWidget(w.id);
  return get(S.widgetSelectionne)!;
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  pont = new PontMemoire({
    lister_applications_windows: APPS,
    lancer_application: true,
    creer_capture_pour_widget: (a) => ({
      nom_source: a.nomSource,
      type_capture: a.typeCapture,
      item_id: 7,
      position: { x: a.x, y: a.y, largeur: a.largeur, hauteur: a.hauteur },
    }),
    mettre_a_jour_capture_widget: true,
    supprimer_capture_widget: true,
  }).installer();
  langueStore.set('fr');
  S.scenesStore.set(S.etatInitial());
  L.reinitialiserLanceur();
  notifications.set([]);
});
afterEach(() => {
  L.reinitialiserLanceur();
  vi.useRealTimers();
  vi.restoreAllMocks();
  PontMemoire.retirer();
});

describe('the list', () => {
  it('keeps the records whose name or executable holds the trimmed search, whatever the case', async () => {
    await L.chargerApplications();
    L.rechercheApplication.set(' Steam ');
    expect(get(L.applicationsFiltrees).map((a) => a.nom)).toEqual(['Steam', 'Jeu libre']);
    L.rechercheApplication.set('   ');
    expect(get(L.applicationsFiltrees)).toHaveLength(4);
  });

  it('is fetched once per page, and again after a failure', async () => {
    pont.reponses.lister_applications_windows = new Error('boom');
    await L.chargerApplications();
    expect(messages()).toEqual([['erreur', 'Impossible de lister les applications : boom']]);
    pont.reponses.lister_applications_windows = APPS;
    await L.chargerApplications();
    await L.chargerApplications();
    expect(appels('lister_applications_windows')).toHaveLength(2);
    expect(get(L.applications)).toEqual(APPS);
  });

  it.each([
    ['Minecraft.exe', 'game_capture'],
    ['notepad.exe', 'window_capture'],
    ['display.exe', 'game_capture'],
    ['Battle.net Launcher', 'game_capture'],
    ['firefox-esr', 'window_capture'],
    ['', 'window_capture'],
  ])('%s → %s', (executable, attendu) => {
    expect(L.typeCapturePour(executable)).toBe(attendu);
  });
});

describe('launching into a widget', () => {
  it('creates the "App:{nom}:{id}" capture right after the launch, on the widget', async () => {
    const w = widget('chat');
    const resultat = await L.lancerDansWidget(w, APPS[0]);
    expect(resultat).toMatchObject({ nom_source: `App:Discord:${w.id}`, type_capture: 'window_capture', item_id: 7 });
    expect(pont.commandes()).toEqual(['lancer_application', 'creer_capture_pour_widget']);
    expect(appels('lancer_application')).toEqual([{ cheminOuExe: APPS[0].chemin }]);
    expect(appels('creer_capture_pour_widget')).toEqual([
      { nomSource: `App:Discord:${w.id}`, typeCapture: 'window_capture', x: 10, y: 20, largeur: 640, hauteur: 360 },
    ]);
    expect(get(L.capturesWidgets).get(w.id)).toEqual({ nomSource: `App:Discord:${w.id}`, typeCapture: 'window_capture' });
  });

  it('creates no capture when the core refuses the launch', async () => {
    pont.reponses.lancer_application = new Error("Impossible de lancer '/x' : application absente de la liste");
    expect(await L.lancerDansWidget(widget(), APPS[1])).toBeNull();
    expect(pont.commandes()).toEqual(['lancer_application']);
    expect(messages()).toEqual([['erreur', "Échec lancement : Impossible de lancer '/x' : application absente de la liste"]]);
  });

  it('sends one update with the last geometry for three moves within 200 ms, and deletes the capture on a scene switch', async () => {
    const w = widget();
    await L.lancerDansWidget(w, APPS[0]);
    for (const x of [100, 200, 300]) {
      S.deplacerWidget(w.id, x, 40);
      await vi.advanceTimersByTimeAsync(50);
    }
    await vi.advanceTimersByTimeAsync(L.DELAI_CAPTURES_MS);
    expect(appels('mettre_a_jour_capture_widget')).toEqual([
      { nomSource: `App:Discord:${w.id}`, x: 300, y: 40, largeur: 640, hauteur: 360 },
    ]);
    S.creerNouvelleScene('Pause');
    expect(appels('supprimer_capture_widget')).toEqual([{ nomSource: `App:Discord:${w.id}` }]);
    expect(get(L.capturesWidgets).size).toBe(0);
  });
});

describe('the card', () => {
  let carte: ReturnType<typeof mount> | null = null;
  const bouton = (classe: string) => document.querySelector<HTMLButtonElement>(`.actions .${classe}`)!;
  async function ouvrirEtChoisir(nom: string) {
    carte = mount(LancementApplications, { target: document.body });
    await vi.advanceTimersByTimeAsync(0);
    flushSync();
    [...document.querySelectorAll<HTMLButtonElement>('.app')].find((b) => b.textContent!.includes(nom))!.click();
    flushSync();
  }
  afterEach(() => {
    if (carte) unmount(carte);
    carte = null;
    etatConnexion.set('deconnecte');
  });

  it('keeps the main button off while OBS is disconnected, and turns the hole on after a capture', async () => {
    const w = widget();
    etatConnexion.set('deconnecte');
    await ouvrirEtChoisir('Discord');
    expect([bouton('principal').disabled, bouton('secondaire').disabled]).toEqual([true, false]);
    expect(document.querySelector('.badge')!.textContent).toBe('window_capture');
    etatConnexion.set('connecte');
    flushSync();
    bouton('principal').click();
    await vi.advanceTimersByTimeAsync(0);
    expect(get(S.widgetSelectionne)).toMatchObject({ id: w.id, trouObs: true });
  });
});
