// The card layer's loader table: for each card whose body is a component of its own, the on-demand
// loader of its script (each one a separate file of the build, fetched at the card's first opening).
import type { Component } from 'svelte';

export type ChargeurCarte = () => Promise<{ default: Component<any> }>;

const miseEnForme = () => import('./corps/CarteMiseEnForme.svelte');

export const CHARGEURS_CARTES: Readonly<Record<string, ChargeurCarte>> = {
  connexions: () => import('./corps/PanelConnexions.svelte'),
  'connexions-twitch': () => import('./corps/PanelConnexionsTwitch.svelte'),
  'connexions-obs': () => import('./corps/PanelConnexionsObs.svelte'),
  'sources-obs': () => import('./corps/PanelSources.svelte'),
  streaming: () => import('./corps/PanelStreaming.svelte'),
  enregistrement: () => import('./corps/PanelEnregistrement.svelte'),
  profils: () => import('./corps/PanelProfils.svelte'),
  'gestion-widgets': () => import('./corps/PanelWidgets.svelte'),
  'lancement-applications': () => import('./corps/LancementApplications.svelte'),
  transitions: () => import('./corps/CarteTransition.svelte'),
  'ecran-attente': () => import('./corps/EcranAttente.svelte'),
  'galerie-cadres': () => import('./corps/GalerieCadres.svelte'),
  wallpaper: () => import('./corps/CarteWallpaper.svelte'),
  'widget-transformations': miseEnForme,
  'widget-filtres': miseEnForme,
  'widget-bordure': miseEnForme,
  'widget-ombre': miseEnForme,
  'widget-fusion': miseEnForme,
  'fond-transformations': miseEnForme,
  'fond-filtres': miseEnForme,
  'chat-style': () => import('./corps/PanelChatStyle.svelte'),
  'lecteur-musique': () => import('./corps/LecteurMusique.svelte'),
  communaute: () => import('./corps/PanelCommunaute.svelte'),
  'interactions-viewer': () => import('./corps/PanelInteractionsViewer.svelte'),
  'pad-numerique': () => import('./corps/PadNumerique.svelte'),
  planning: () => import('./corps/Planning.svelte'),
  presentation: () => import('./corps/Presentation.svelte'),
  'just-chatting': () => import('./corps/JustChatting.svelte'),
  objectifs: () => import('./corps/PanelObjectifs.svelte'),
  'raccourcis-clavier': () => import('./corps/RaccourcisClavier.svelte'),
  'stats-stream': () => import('./corps/StatsStream.svelte'),
  diagnostic: () => import('./corps/Diagnostic.svelte'),
  guide: () => import('../bienvenue/GuideDemarrage.svelte'),
  'reseau-social': () => import('./corps/PanelReseauSocial.svelte'),
};

/** The properties some bodies receive; every other body receives none. */
export const PROPRIETES_CARTES: Readonly<Record<string, Record<string, string>>> = {
  'widget-transformations': { categorie: 'transformations', cible: 'widget' },
  'widget-filtres': { categorie: 'filtres', cible: 'widget' },
  'widget-bordure': { categorie: 'bordure', cible: 'widget' },
  'widget-ombre': { categorie: 'ombre', cible: 'widget' },
  'widget-fusion': { categorie: 'fusion', cible: 'widget' },
  'fond-transformations': { categorie: 'transformations', cible: 'fond' },
  'fond-filtres': { categorie: 'filtres', cible: 'fond' },
};

export type EtatChargement = 'loading' | 'erreur' | Component<any>;

/** Requests the script of every open card that has a loader and no state yet; each answer is recorded
 * through `noter`, once, for the life of the page. */
export function chargerCartesOuvertes(
  ids: readonly string[],
  etats: ReadonlyMap<string, EtatChargement>,
  noter: (id: string, etat: EtatChargement) => void,
  chargeurs: Readonly<Record<string, ChargeurCarte>> = CHARGEURS_CARTES,
): void {
  for (const id of ids) {
    const chargeur = chargeurs[id];
    if (!chargeur || etats.has(id)) continue;
    noter(id, 'loading');
    chargeur().then(
      (module) => noter(id, module.default),
      (erreur) => {
        console.error(`[CalqueCartes] Échec chargement panel ${id} :`, erreur);
        noter(id, 'erreur');
      },
    );
  }
}
