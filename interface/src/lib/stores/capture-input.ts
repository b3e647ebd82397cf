// Global input capture shared by its users: the first start asks the core to capture, the last release
// stops it.
import { invoke } from '../hote';

let utilisateurs = 0;

export async function demarrerCaptureInput(): Promise<void> {
  utilisateurs += 1;
  if (utilisateurs > 1) return;
  try {
    await invoke('input_viewer_demarrer');
  } catch (erreur) {
    console.warn('[Input] Démarrage capture échoué :', erreur);
  }
}

export async function arreterCaptureInput(): Promise<void> {
  if (utilisateurs === 0) return;
  utilisateurs -= 1;
  if (utilisateurs > 0) return;
  try {
    await invoke('input_viewer_arreter');
  } catch (erreur) {
    console.warn('[Input] Arrêt capture échoué :', erreur);
  }
}
