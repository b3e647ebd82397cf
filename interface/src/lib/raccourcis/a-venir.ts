// Operations of dashboard features that are not part of the page yet, under the names those features
// give them. Their shortcuts stay bindable, saved and sent to the core; when one fires, it logs that it
// had no effect. Each feature replaces its entries here with its own operations when it arrives.
function aVenir(nom: string): (...args: unknown[]) => void {
  return () => console.warn(`[Raccourcis] ${nom} : fonctionnalité pas encore disponible, raccourci sans effet.`);
}

// Welcome clips.
export const arreterClip = aVenir('arreterClip');

// Music player.
export {
  lecteurMusique,
  volumeMusique,
  lecture,
  pause,
  reprendre,
  arreter,
  pisteSuivante,
  pistePrecedente,
  definirVolume,
  basculerModeAleatoire,
  basculerModeRepetition,
} from '../stores/lecteur-musique';
