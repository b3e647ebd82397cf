// Where the program's overlay stands in the connected OBS, as the OBS card and the welcome screen tell
// it: being checked, shown by a browser source, shown by a capture of the broadcast window, not placed
// (this OBS has no kind to show it, or OBS refused it), the configuration failed, or not attempted
// because OBS already had scenes of its own.
import { derived } from 'svelte/store';
import { SCENE_PROGRAMME, autoConfigResultat, autoConfigStatut, scenes, type ResultatAutoConfig, type StatutAutoConfig } from './etat';

export type EtatOverlay = 'verification' | 'navigateur' | 'capture' | 'indisponible' | 'refuse' | 'erreur' | 'non-configuree';

const OVERLAYS = ['navigateur', 'capture', 'indisponible', 'refuse'] as const;

export function etatOverlayObs(statut: StatutAutoConfig, resultat: ResultatAutoConfig | null, noms: string[]): EtatOverlay {
  if (statut === 'erreur') return 'erreur';
  if (statut === 'termine') {
    const overlay = resultat?.overlay;
    return OVERLAYS.find((o) => o === overlay) ?? 'verification';
  }
  // Not run yet: the connection's sequence runs it when OBS has no scene or has the program's scene.
  if (statut === 'idle' && noms.length > 0 && !noms.includes(SCENE_PROGRAMME)) return 'non-configuree';
  return 'verification';
}

export const etatOverlay = derived([autoConfigStatut, autoConfigResultat, scenes], ([statut, resultat, noms]) =>
  etatOverlayObs(statut, resultat, noms),
);
