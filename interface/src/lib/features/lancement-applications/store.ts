// The application launcher: the desktop's application list, a launch alone or into the selected widget
// with an OBS capture placed on it, and the captures kept on their widgets while the page lives.
import { derived, get, writable } from 'svelte/store';
import { invoke, type ApplicationWindows } from '../../base/hote';
import { notifierErreur, notifierInfo, notifierSucces } from '../../base/notifications';
import { scenesStore, type EtatScenes, type Widget } from '../scenes';

export type { ApplicationWindows };

export type TypeCapture = 'game_capture' | 'window_capture';

interface Geometrie {
  x: number;
  y: number;
  largeur: number;
  hauteur: number;
}

export const applications = writable<ApplicationWindows[]>([]);
export const chargementApplications = writable(false);
export const rechercheApplication = writable('');
export const lancementEnCours = writable(false);
export const capturesWidgets = writable<Map<string, { nomSource: string; typeCapture: TypeCapture }>>(new Map());

export const applicationsFiltrees = derived([applications, rechercheApplication], ([liste, recherche]) => {
  const q = recherche.trim().toLowerCase();
  if (q === '') return liste;
  return liste.filter((a) => a.nom.toLowerCase().includes(q) || a.executable.toLowerCase().includes(q));
});

export const MOTS_CLES_JEU = [
  'game', 'play', 'steam', 'epic', 'gog', 'origin', 'uplay', 'battle.net', 'riot', 'league', 'valorant',
  'minecraft', 'fortnite', 'csgo', 'dota', 'overwatch', 'wow', 'genshin', 'destiny', 'apex', 'pubg', 'warframe',
];

export const DELAI_CAPTURES_MS = 200;
let listeChargee = false;
const geometriesCaptures = new Map<string, Geometrie>();
let minuterie: ReturnType<typeof setTimeout> | null = null;

const texte = (e: unknown) => (typeof e === 'string' ? e : String(e));

export async function chargerApplications(): Promise<void> {
  if (listeChargee) return;
  chargementApplications.set(true);
  try {
    const liste = await invoke('lister_applications_windows');
    applications.set(Array.isArray(liste) ? liste : []);
    listeChargee = true;
  } catch (e) {
    notifierErreur(`Impossible de lister les applications : ${texte(e)}`);
    applications.set([]);
  } finally {
    chargementApplications.set(false);
  }
}

export async function lancerApplication(app: ApplicationWindows | null): Promise<unknown> {
  if (!app?.chemin) return false;
  lancementEnCours.set(true);
  try {
    const resultat = await invoke('lancer_application', { cheminOuExe: app.chemin });
    if (resultat === true) notifierSucces(`Application lancée : ${app.nom}`);
    return resultat;
  } catch (e) {
    notifierErreur(`Échec lancement : ${texte(e)}`);
    return false;
  } finally {
    lancementEnCours.set(false);
  }
}

export function typeCapturePour(executable: string | null | undefined): TypeCapture {
  const nom = (executable ?? '').toLowerCase();
  return MOTS_CLES_JEU.some((mot) => nom.includes(mot)) ? 'game_capture' : 'window_capture';
}

export async function lancerDansWidget(widget: Widget | null, app: ApplicationWindows | null): Promise<unknown> {
  if (!widget || !app) return null;
  const typeCapture = typeCapturePour(app.executable);
  const nomSource = `App:${app.nom}:${widget.id}`;
  if ((await lancerApplication(app)) !== true) return null;
  try {
    const resultat = await invoke('creer_capture_pour_widget', {
      nomSource,
      typeCapture,
      x: widget.x,
      y: widget.y,
      largeur: widget.largeur,
      hauteur: widget.hauteur,
    });
    capturesWidgets.update((m) => new Map(m).set(widget.id, { nomSource, typeCapture }));
    notifierInfo(`Capture ${typeCapture} créée pour le widget (source : ${nomSource})`);
    return resultat;
  } catch (e) {
    notifierErreur(`Échec création capture OBS : ${texte(e)}`);
    return null;
  }
}

export function planifierMiseAJourCaptures(): void {
  if (minuterie) clearTimeout(minuterie);
  minuterie = setTimeout(() => {
    minuterie = null;
    for (const [id, { nomSource }] of get(capturesWidgets)) {
      const g = geometriesCaptures.get(id);
      if (!g) continue;
      invoke('mettre_a_jour_capture_widget', { nomSource, ...g }).catch((e) =>
        console.warn('Mise à jour capture échouée :', e),
      );
    }
  }, DELAI_CAPTURES_MS);
}

function suivreCaptures(etat: EtatScenes): void {
  const captures = get(capturesWidgets);
  if (captures.size === 0) return;
  const scene = etat.scenes.find((s) => s.id === etat.sceneActiveId);
  if (!scene) return;
  for (const [id, { nomSource }] of captures) {
    const w = scene.widgets.find((x) => x.id === id);
    if (!w) {
      capturesWidgets.update((m) => {
        const suivante = new Map(m);
        suivante.delete(id);
        return suivante;
      });
      invoke('supprimer_capture_widget', { nomSource }).catch((e) => console.warn('Suppression capture échouée :', e));
      geometriesCaptures.delete(id);
      continue;
    }
    const avant = geometriesCaptures.get(id);
    if (!avant || avant.x !== w.x || avant.y !== w.y || avant.largeur !== w.largeur || avant.hauteur !== w.hauteur) {
      geometriesCaptures.set(id, { x: w.x, y: w.y, largeur: w.largeur, hauteur: w.hauteur });
      planifierMiseAJourCaptures();
    }
  }
}

// Captures follow their widgets for the page's whole life, card open or not.
scenesStore.subscribe(suivreCaptures);

/** For tests: the state of a freshly loaded page. */
export function reinitialiserLanceur(): void {
  if (minuterie) clearTimeout(minuterie);
  minuterie = null;
  listeChargee = false;
  geometriesCaptures.clear();
  applications.set([]);
  rechercheApplication.set('');
  capturesWidgets.set(new Map());
}
