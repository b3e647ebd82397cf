// The floating cards: the fixed registry of card ids, the store of open cards with their geometry, and
// the only operations through which any part of the page opens or closes a card.
import { derived, get, writable } from 'svelte/store';

export interface DefinitionCarte {
  /** Chooses the accent colour of the frame. */
  section: string;
  /** Shown in the header as it is (the registry titles are not translated). */
  titre: string;
  largeur: number;
  hauteur: number;
  /** Each step shifts the default position 32 px to the right. */
  cascade: number;
}

export interface GeometrieCarte {
  x: number;
  y: number;
  largeur: number;
  hauteur: number;
}

const d = (section: string, titre: string, largeur: number, hauteur: number, cascade: number): DefinitionCarte => ({
  section,
  titre,
  largeur,
  hauteur,
  cascade,
});

export const DEFINITIONS_CARTES = {
  connexions: d('chat', 'Connexions', 500, 560, 0),
  'connexions-twitch': d('chat', 'Twitch + Chat', 500, 520, 0),
  'connexions-obs': d('obs', 'OBS Studio', 500, 560, 1),
  'scenes-obs': d('obs', 'Scènes OBS', 580, 420, 1),
  'sources-obs': d('obs', 'Sources', 620, 420, 2),
  streaming: d('streaming', 'Démarrer le streaming', 600, 520, 0),
  enregistrement: d('obs', 'Enregistrement', 600, 520, 4),
  profils: d('obs', 'Profils', 540, 420, 5),
  'creation-widget': d('widgets', 'Créer un widget', 440, 360, 0),
  'gestion-widgets': d('widgets', 'Gestion des widgets', 540, 420, 1),
  'lancement-applications': d('obs', 'Lancer une application', 500, 480, 6),
  transitions: d('transitions', 'Transition de scène', 500, 520, 0),
  'ecran-attente': d('attente', "Écran d'attente", 500, 580, 0),
  'galerie-cadres': d('cadres', 'Mes cadres', 820, 580, 0),
  wallpaper: d('medias', 'Wallpaper', 640, 580, 3),
  'widget-transformations': d('widgets', 'Transformations', 500, 560, 2),
  'widget-filtres': d('widgets', 'Filtres', 500, 560, 3),
  'widget-bordure': d('widgets', 'Bordure', 580, 360, 4),
  'widget-ombre': d('widgets', 'Ombre', 580, 400, 5),
  'widget-fusion': d('widgets', 'Mode de fusion', 440, 220, 6),
  'fond-transformations': d('medias', 'Transformations du fond', 500, 560, 1),
  'fond-filtres': d('medias', 'Filtres du fond', 500, 560, 2),
  'chat-style': d('chat', 'Style du chat', 500, 560, 1),
  'lecteur-musique': d('musique', 'Lecteur musical', 540, 600, 0),
  communaute: d('communaute', 'Communauté', 580, 580, 0),
  'interactions-viewer': d('chat', 'Interactions Viewer', 600, 620, 2),
  'pad-numerique': d('pad', 'Pad numérique', 640, 620, 0),
  planning: d('planning', 'Planning', 640, 620, 0),
  presentation: d('presentation', 'Présentation de Streamer', 620, 640, 0),
  'just-chatting': d('just-chatting', 'Just Chatting', 500, 520, 0),
  objectifs: d('objectifs', "Overlay d'objectifs", 600, 620, 0),
  'raccourcis-clavier': d('raccourcis', 'Raccourcis clavier', 620, 640, 0),
  'stats-stream': d('stats', 'Santé du stream', 600, 560, 0),
  diagnostic: d('stats', 'Diagnostic diffusion', 620, 640, 0),
  guide: d('transitions', 'Guide de démarrage', 640, 640, 0),
  'reseau-social': d('reseau-social', 'Réseau Social', 580, 620, 0),
} as const satisfies Record<string, DefinitionCarte>;

export type IdCarte = keyof typeof DEFINITIONS_CARTES;

/** Height of the top bar (48) and the scene tab bar (40): the card layer starts this far down. */
export const HAUTEUR_BARRES = 88;
export const DECALAGE_CASCADE = 32;

export function estIdCarte(id: string): id is IdCarte {
  return Object.hasOwn(DEFINITIONS_CARTES, id);
}

export function getDefCarte(id: string): DefinitionCarte | null {
  return estIdCarte(id) ? DEFINITIONS_CARTES[id] : null;
}

export interface Fenetre {
  largeur: number;
  hauteur: number;
}

function fenetreCourante(): Fenetre | null {
  return typeof window === 'undefined' ? null : { largeur: window.innerWidth, hauteur: window.innerHeight };
}

/** Centred in the area under the bars, at most 90 % of it, shifted right by the cascade. */
export function positionParDefaut(def: DefinitionCarte, fenetre: Fenetre | null = fenetreCourante()): GeometrieCarte {
  const W = fenetre?.largeur ?? 1920;
  const H = (fenetre?.hauteur ?? 1080) - HAUTEUR_BARRES;
  const largeur = Math.min(def.largeur, Math.round(0.9 * W));
  const hauteur = Math.min(def.hauteur, Math.round(0.9 * H));
  return {
    x: Math.max(0, Math.round((W - largeur) / 2)) + def.cascade * DECALAGE_CASCADE,
    y: Math.max(0, Math.round((H - hauteur) / 2)),
    largeur,
    hauteur,
  };
}

// ---------------------------------------------------------------------------------------------------
// Pure updates of the open map. A Map keeps insertion order, which is also the stacking order.

export type CartesOuvertes = ReadonlyMap<string, GeometrieCarte>;

export function avecCarte(cartes: CartesOuvertes, id: string, geometrie: GeometrieCarte): CartesOuvertes {
  if (cartes.has(id)) return cartes;
  return new Map(cartes).set(id, geometrie);
}

export function sansCarte(cartes: CartesOuvertes, id: string): CartesOuvertes {
  if (!cartes.has(id)) return cartes;
  const suite = new Map(cartes);
  suite.delete(id);
  return suite;
}

export function avecGeometrie(cartes: CartesOuvertes, id: string, champs: Partial<GeometrieCarte>): CartesOuvertes {
  const actuelle = cartes.get(id);
  if (!actuelle) return cartes;
  return new Map(cartes).set(id, { ...actuelle, ...champs });
}

// ---------------------------------------------------------------------------------------------------
// The store and its operations.

export const cartesOuvertes = writable<CartesOuvertes>(new Map());
export const listeCartesOuvertes = derived(cartesOuvertes, (cartes) => [...cartes.keys()]);
export const auMoinsUneCarte = derived(cartesOuvertes, (cartes) => cartes.size > 0);

export function ouvrirCarte(id: string): void {
  const def = getDefCarte(id);
  if (!def) {
    console.warn(`Carte inconnue : ${id}`);
    return;
  }
  cartesOuvertes.update((cartes) => (cartes.has(id) ? cartes : avecCarte(cartes, id, positionParDefaut(def))));
}

export function fermerCarte(id: string): void {
  cartesOuvertes.update((cartes) => sansCarte(cartes, id));
}

export function basculerCarte(id: string): void {
  if (isCarteOuverte(id)) fermerCarte(id);
  else ouvrirCarte(id);
}

export function fermerToutesCartes(): void {
  cartesOuvertes.set(new Map());
}

export function isCarteOuverte(id: string): boolean {
  return get(cartesOuvertes).has(id);
}

export function mettreAJourPositionCarte(id: string, x: number, y: number): void {
  cartesOuvertes.update((cartes) => avecGeometrie(cartes, id, { x, y }));
}

export function mettreAJourTailleCarte(id: string, largeur: number, hauteur: number): void {
  cartesOuvertes.update((cartes) => avecGeometrie(cartes, id, { largeur, hauteur }));
}
