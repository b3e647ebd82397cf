// The top bar's quick buttons in their five groups: each toggles its card, except the first, which adds
// an empty widget to the active scene.
import type { NomIcone } from './icones';

export interface BoutonTopbar {
  cle: string;
  icone: NomIcone;
  couleur: string | undefined;
  carte: string | null;
}

export const GROUPES_TOPBAR: readonly (readonly BoutonTopbar[])[] = [
  [{ cle: 'topbar.creerWidget', icone: 'plus', couleur: undefined, carte: null }],
  [
    { cle: 'topbar.transitionScene', icone: 'transition', couleur: 'rgba(6, 182, 212, 0.92)', carte: 'transitions' },
    { cle: 'topbar.planning', icone: 'calendrier', couleur: 'rgba(245, 158, 11, 0.92)', carte: 'planning' },
    { cle: 'topbar.lecteurMusical', icone: 'note', couleur: 'rgba(132, 204, 22, 0.92)', carte: 'lecteur-musique' },
  ],
  [
    { cle: 'topbar.ecranAttente', icone: 'camera', couleur: 'rgba(59, 130, 246, 0.92)', carte: 'ecran-attente' },
    { cle: 'topbar.justChatting', icone: 'bulle', couleur: 'rgba(6, 182, 212, 0.92)', carte: 'just-chatting' },
  ],
  [
    { cle: 'topbar.demarrerStreaming', icone: 'ondes', couleur: 'rgba(239, 68, 68, 0.92)', carte: 'streaming' },
    { cle: 'topbar.enregistrement', icone: 'point', couleur: 'rgba(249, 115, 22, 0.92)', carte: 'enregistrement' },
  ],
  [
    { cle: 'topbar.communaute', icone: 'personnes', couleur: 'rgba(245, 158, 11, 0.92)', carte: 'communaute' },
    { cle: 'topbar.santeStream', icone: 'pouls', couleur: 'rgba(20, 184, 166, 0.92)', carte: 'stats-stream' },
  ],
];
