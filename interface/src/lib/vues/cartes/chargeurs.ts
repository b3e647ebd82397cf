// The card layer's loader table: for each card whose body is a component of its own, the on-demand
// loader of its script (each one a separate file of the build, fetched at the card's first opening).
import type { Component } from 'svelte';

export type ChargeurCarte = () => Promise<{ default: Component<any> }>;

const miseEnForme = () => import('../../features/mise-en-forme/CarteMiseEnForme.svelte');

export const CHARGEURS_CARTES: Readonly<Record<string, ChargeurCarte>> = {
  connexions: () => import('../../features/connexions/PanelConnexions.svelte'),
  'connexions-twitch': () => import('../../features/connexions/PanelConnexionsTwitch.svelte'),
  'connexions-obs': () => import('../../features/connexions/PanelConnexionsObs.svelte'),
  'sources-obs': () => import('../../features/obs/PanelSources.svelte'),
  streaming: () => import('../../features/streaming/PanelStreaming.svelte'),
  enregistrement: () => import('../../features/obs/PanelEnregistrement.svelte'),
  profils: () => import('../../features/obs/PanelProfils.svelte'),
  'gestion-widgets': () => import('../../features/scenes/PanelWidgets.svelte'),
  'lancement-applications': () => import('../../features/lancement-applications/LancementApplications.svelte'),
  transitions: () => import('../../features/transitions/CarteTransition.svelte'),
  'ecran-attente': () => import('../../features/ecran-attente/EcranAttente.svelte'),
  'galerie-cadres': () => import('../../features/cadres/GalerieCadres.svelte'),
  wallpaper: () => import('../../features/wallpaper/CarteWallpaper.svelte'),
  'widget-transformations': miseEnForme,
  'widget-filtres': miseEnForme,
  'widget-bordure': miseEnForme,
  'widget-ombre': miseEnForme,
  'widget-fusion': miseEnForme,
  'fond-transformations': miseEnForme,
  'fond-filtres': miseEnForme,
  'chat-style': () => import('../../features/chat/PanelChatStyle.svelte'),
  'lecteur-musique': () => import('../../features/musique/LecteurMusique.svelte'),
  communaute: () => import('../../features/communaute/PanelCommunaute.svelte'),
  'interactions-viewer': () => import('../../features/interactions-viewer/PanelInteractionsViewer.svelte'),
  'pad-numerique': () => import('../../features/pad-numerique/PadNumerique.svelte'),
  planning: () => import('../../features/planning/Planning.svelte'),
  presentation: () => import('../../features/presentation/Presentation.svelte'),
  'just-chatting': () => import('../../features/just-chatting/JustChatting.svelte'),
  objectifs: () => import('../../features/objectifs/PanelObjectifs.svelte'),
  'raccourcis-clavier': () => import('../../features/raccourcis/RaccourcisClavier.svelte'),
  'stats-stream': () => import('../../features/streaming/StatsStream.svelte'),
  diagnostic: () => import('../../features/diagnostic/Diagnostic.svelte'),
  guide: () => import('../../features/bienvenue/GuideDemarrage.svelte'),
  'reseau-social': () => import('../../features/reseau-social/PanelReseauSocial.svelte'),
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
