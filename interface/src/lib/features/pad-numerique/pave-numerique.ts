// The numeric-keypad keys seen by the global input capture: "+" and "-" change the pad's range, any
// other keypad key plays the media assigned to it in the current range.
import type { EtatPadNumerique } from './store';

export type ActionPave = { type: 'plage'; plage: number } | { type: 'touche'; touche: string; plage: number } | null;

export function actionPave(pad: EtatPadNumerique, evenement: { touche?: string; etat?: string }): ActionPave {
  if (!pad.actif || !evenement.touche || evenement.etat !== 'down') return null;
  if (evenement.touche === 'NumpadAdd') return { type: 'plage', plage: Math.min(2, pad.plageActuelle + 1) };
  if (evenement.touche === 'NumpadSubtract') return { type: 'plage', plage: Math.max(0, pad.plageActuelle - 1) };
  if (evenement.touche.startsWith('Numpad')) return { type: 'touche', touche: evenement.touche, plage: pad.plageActuelle };
  return null;
}
