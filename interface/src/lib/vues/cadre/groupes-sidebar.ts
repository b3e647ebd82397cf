// The sidebar's six accordion groups: one open at a time, every entry toggling its card.
export type IdGroupe = 'connexions' | 'scene' | 'overlays' | 'communaute' | 'streaming' | 'outils';

export interface EntreeSidebar {
  cle: string;
  carte: string;
  titre?: string;
}

export interface GroupeSidebar {
  id: IdGroupe;
  cle: string;
  accent: string;
  entrees: readonly EntreeSidebar[];
}

const e = (cle: string, carte: string, titre?: string): EntreeSidebar => ({ cle, carte, titre });

/** The entries of "connexions" are drawn by the sidebar itself (status dots, OBS sub-entries). */
export const ENTREES_OBS: readonly EntreeSidebar[] = [
  e('sidebar.vosScenesObs', 'scenes-obs'),
  e('sidebar.sources', 'sources-obs'),
  e('sidebar.enregistrement', 'enregistrement'),
  e('sidebar.profils', 'profils'),
];

export const GROUPES_SIDEBAR: readonly GroupeSidebar[] = [
  { id: 'connexions', cle: 'sidebar.groupeConnexions', accent: '96, 165, 250', entrees: [] },
  {
    id: 'scene',
    cle: 'sidebar.groupeWidgets',
    accent: '167, 139, 250',
    entrees: [
      e('sidebar.creerWidget', 'creation-widget'),
      e('sidebar.gestionWidgets', 'gestion-widgets'),
      e('sidebar.mesCadres', 'galerie-cadres'),
      e('sidebar.wallpaper', 'wallpaper'),
      e('sidebar.configurerTransition', 'transitions'),
    ],
  },
  {
    id: 'overlays',
    cle: 'sidebar.groupeOverlays',
    accent: '251, 191, 36',
    entrees: [
      e('sidebar.configurerEcranAttente', 'ecran-attente'),
      e('sidebar.lecteurMusical', 'lecteur-musique'),
      e('sidebar.configurerPad', 'pad-numerique'),
      e('sidebar.configurerMode', 'just-chatting'),
    ],
  },
  {
    id: 'communaute',
    cle: 'sidebar.groupeCommunaute',
    accent: '74, 222, 128',
    entrees: [
      e('sidebar.amisProfilPresence', 'reseau-social'),
      e('sidebar.followersModeration', 'communaute'),
      e('sidebar.clipsCommandesBandeau', 'interactions-viewer'),
      e('sidebar.overlayObjectifs', 'objectifs'),
      e('sidebar.monPlanning', 'planning'),
      e('sidebar.presentationStreamer', 'presentation'),
    ],
  },
  {
    id: 'streaming',
    cle: 'sidebar.groupeStreaming',
    accent: '251, 113, 133',
    entrees: [e('sidebar.configurerDemarrer', 'streaming'), e('sidebar.voirStatistiques', 'stats-stream')],
  },
  {
    id: 'outils',
    cle: 'sidebar.groupeOutils',
    accent: '45, 212, 191',
    entrees: [e('sidebar.configurerRaccourcis', 'raccourcis-clavier'), e('sidebar.diagnostic', 'diagnostic', 'sidebar.diagnosticTitre')],
  },
];

export function groupeApresClic(ouvert: IdGroupe | null, clique: IdGroupe): IdGroupe | null {
  return ouvert === clique ? null : clique;
}

/** The OBS indicator's text key and colour from the connection state. */
export function statutObs(etat: string): { cle: string; classe: 'vert' | 'ambre' | 'rouge' } {
  switch (etat) {
    case 'connecte':
      return { cle: 'sidebar.connecte', classe: 'vert' };
    case 'en-cours':
      return { cle: 'sidebar.enCours', classe: 'ambre' };
    case 'erreur':
      return { cle: 'sidebar.erreur', classe: 'rouge' };
    default:
      return { cle: 'sidebar.deconnecte', classe: 'rouge' };
  }
}
