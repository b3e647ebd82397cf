// The page's one music engine: a hidden audio element that plays the music store's current track from
// the overlay server, through ten peaking filters and a gain stage. It follows the store, reports the
// position, duration and end of each track back into it, and outlives the music card.
import { get, writable } from 'svelte/store';
import { construireUrlMedia, urlBaseMedias } from '../medias';
import {
  FREQUENCES_EQ,
  lecteurMusique,
  mettreAJourDureeCourante,
  mettreAJourDureePiste,
  mettreAJourPosition,
  pisteDe,
  pisteSuivante,
  type EtatLecteurMusique,
} from './store';

/** The filters of the graph in band order, or null while no graph exists; the equalizer tab writes them. */
export const filtresEgaliseur = writable<BiquadFilterNode[] | null>(null);

/** What the engine needs of the page; tests give their own. */
export interface EnvironnementAudio {
  document: Document | undefined;
  creerContexte: (() => AudioContext) | null;
}

function environnementPage(): EnvironnementAudio {
  const g = globalThis as { AudioContext?: typeof AudioContext; webkitAudioContext?: typeof AudioContext; document?: Document };
  const Classe = g.AudioContext ?? g.webkitAudioContext;
  return { document: g.document, creerContexte: Classe ? () => new Classe() : null };
}

interface Graphe {
  contexte: AudioContext;
  gain: GainNode;
}

interface Moteur {
  env: EnvironnementAudio;
  element: HTMLAudioElement;
  graphe: Graphe | null;
  dernierId: string | null;
  derniereLecture: boolean;
  dernierRedemarrage: number;
  desabonner: () => void;
  ecouteurs: [string, () => void][];
}

let moteur: Moteur | null = null;

function jouer(element: HTMLAudioElement): void {
  try {
    const promesse = element.play();
    promesse?.catch((raison: unknown) => console.warn('[LecteurMusique] Lecture bloquée :', raison));
  } catch (raison) {
    console.warn('[LecteurMusique] Lecture bloquée :', raison);
  }
}

function initialiserGrapheAudio(m: Moteur, e: EtatLecteurMusique): void {
  if (m.graphe) return;
  if (!m.env.creerContexte) {
    console.warn('[LecteurMusique] Web Audio API non disponible — EQ désactivé');
    return;
  }
  let contexte: AudioContext | null = null;
  try {
    contexte = m.env.creerContexte();
    const source = contexte.createMediaElementSource(m.element);
    const filtres = FREQUENCES_EQ.map((frequence, i) => {
      const filtre = contexte!.createBiquadFilter();
      filtre.type = 'peaking';
      filtre.frequency.value = frequence;
      filtre.Q.value = 1;
      filtre.gain.value = e.equalizer[i] ?? 0;
      return filtre;
    });
    const gain = contexte.createGain();
    gain.gain.value = e.volume;
    let precedent: AudioNode = source;
    for (const filtre of filtres) {
      precedent.connect(filtre);
      precedent = filtre;
    }
    precedent.connect(gain);
    gain.connect(contexte.destination);
    m.graphe = { contexte, gain };
    filtresEgaliseur.set(filtres);
    console.log('[LecteurMusique] AudioContext + EQ initialisés');
  } catch (erreur) {
    console.error('[LecteurMusique] Erreur init AudioContext :', erreur);
    contexte?.close().catch(() => {});
    m.graphe = null;
    filtresEgaliseur.set(null);
  }
}

/** Applies the store to the element: track, play flag, restart request, volume, in that order. */
function synchroniserMoteurAudio(m: Moteur, e: EtatLecteurMusique): void {
  const piste = pisteDe(e);
  const id = piste?.id ?? null;
  const element = m.element;

  let pisteChangee = false;
  if (id !== m.dernierId) {
    const url = piste ? construireUrlMedia(piste.nomFichier, get(urlBaseMedias)) : null;
    // A track whose address is not known yet (the media base arrives a moment after start-up) stays
    // pending, so the next change of the store sets its source instead of playing nothing.
    if (!piste || url) {
      m.dernierId = id;
      pisteChangee = true;
      if (url && url !== element.src) {
        element.src = url;
        element.load();
      }
    }
  }

  if (e.enLecture !== m.derniereLecture || (pisteChangee && e.enLecture)) {
    m.derniereLecture = e.enLecture;
    if (e.enLecture) {
      initialiserGrapheAudio(m, e);
      if (m.graphe?.contexte.state === 'suspended') m.graphe.contexte.resume().catch(() => {});
      jouer(element);
    } else {
      element.pause();
    }
  }

  if (e.redemarrage !== m.dernierRedemarrage) {
    m.dernierRedemarrage = e.redemarrage;
    if (!pisteChangee && id !== null) {
      element.currentTime = 0;
      if (e.enLecture) jouer(element);
    }
  }

  element.volume = e.volume;
  if (m.graphe) m.graphe.gain.gain.value = e.volume;
}

export function demarrerMoteurAudio(env: EnvironnementAudio = environnementPage()): void {
  if (moteur || !env.document) return;
  const element = env.document.createElement('audio');
  element.preload = 'metadata';
  element.crossOrigin = 'anonymous';
  element.style.display = 'none';
  env.document.body.appendChild(element);

  const m: Moteur = {
    env,
    element,
    graphe: null,
    dernierId: null,
    derniereLecture: false,
    dernierRedemarrage: get(lecteurMusique).redemarrage,
    desabonner: () => {},
    ecouteurs: [],
  };
  m.ecouteurs = [
    ['timeupdate', () => mettreAJourPosition(element.currentTime)],
    [
      'loadedmetadata',
      () => {
        if (!Number.isFinite(element.duration)) return;
        mettreAJourDureeCourante(element.duration);
        const piste = pisteDe(get(lecteurMusique));
        if (piste && piste.duree === 0) mettreAJourDureePiste(piste.id, element.duration);
      },
    ],
    ['ended', () => pisteSuivante()],
  ];
  for (const [nom, f] of m.ecouteurs) element.addEventListener(nom, f);
  moteur = m;
  m.desabonner = lecteurMusique.subscribe((e) => synchroniserMoteurAudio(m, e));
  console.log('[LecteurMusique] Moteur audio démarré (singleton, survit à la fermeture de la modale)');
}

export function arreterMoteurAudio(): void {
  const m = moteur;
  if (!m) return;
  moteur = null;
  m.desabonner();
  m.element.pause();
  for (const [nom, f] of m.ecouteurs) m.element.removeEventListener(nom, f);
  m.element.remove();
  m.graphe?.contexte.close().catch(() => {});
  m.graphe = null;
  filtresEgaliseur.set(null);
}

/** Seeks to a percentage of the track, when its duration is known. */
export function allerAPosition(pourcentage: number): void {
  const element = moteur?.element;
  if (!element || !Number.isFinite(element.duration)) return;
  const temps = (pourcentage / 100) * element.duration;
  element.currentTime = temps;
  mettreAJourPosition(temps);
}

export function rembobinerAudio(): void {
  const element = moteur?.element;
  if (!element) return;
  element.pause();
  element.currentTime = 0;
}
