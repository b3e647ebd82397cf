// Operations of dashboard features that are not part of the page yet, under the names those features
// give them. Their shortcuts stay bindable, saved and sent to the core; when one fires, it logs that it
// had no effect. Each feature replaces its entries here with its own operations when it arrives.
import { readable } from 'svelte/store';

function aVenir(nom: string): (...args: unknown[]) => void {
  return () => console.warn(`[Raccourcis] ${nom} : fonctionnalité pas encore disponible, raccourci sans effet.`);
}

// Schedule, goals and streamer presentation.
export const basculerPartageDiffusion = aVenir('basculerPartageDiffusion');
export const basculerEncartViewers = aVenir('basculerEncartViewers');
export const activerTousObjectifs = aVenir('activerTousObjectifs');
export const desactiverTousObjectifs = aVenir('desactiverTousObjectifs');
export const streamerSuivant = aVenir('streamerSuivant');
export const streamerPrecedent = aVenir('streamerPrecedent');
export const arreterPresentation = aVenir('arreterPresentation');

// Welcome clips.
export const arreterClip = aVenir('arreterClip');

// Music player: no track until the player exists, so play/pause says the playlist is empty.
export interface EtatLecteurMusique {
  playlist: unknown[];
  indexCourant: number;
  enLecture: boolean;
  enPause: boolean;
  volume: number;
}
export const lecteurMusique = readable<EtatLecteurMusique>({ playlist: [], indexCourant: -1, enLecture: false, enPause: false, volume: 1 });
export const volumeMusique = readable(1);
export const lecture = aVenir('lecture');
export const pause = aVenir('pause');
export const reprendre = aVenir('reprendre');
export const arreter = aVenir('arreter');
export const pisteSuivante = aVenir('pisteSuivante');
export const pistePrecedente = aVenir('pistePrecedente');
export const definirVolume = aVenir('definirVolume');
export const basculerModeAleatoire = aVenir('basculerModeAleatoire');
export const basculerModeRepetition = aVenir('basculerModeRepetition');
