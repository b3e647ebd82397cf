// The music player as the chat commands see it.
import { get } from 'svelte/store';
import * as M from './store';
import type { LecteurCommandes } from '../chat';

export const lecteurCommandes: LecteurCommandes = {
  pisteCourante: () => get(M.pisteCourante),
  playlist: () => get(M.playlist),
  pisteSuivante: M.pisteSuivante,
  pistePrecedente: M.pistePrecedente,
  volume: () => get(M.volumeMusique),
  definirVolume: M.definirVolume,
  enLecture: () => get(M.enLecture),
  pause: M.pause,
  reprendre: M.reprendre,
  basculerModeAleatoire: M.basculerModeAleatoire,
  modeAleatoire: () => get(M.modeAleatoire),
  basculerModeRepetition: M.basculerModeRepetition,
  modeRepetition: () => get(M.modeRepetition),
};
