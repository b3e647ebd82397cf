// Whether the welcome modal opens by itself: read once at start-up from the settings file, and
// recorded when the user asks not to see it again. A new welcome version shows it once more.
import { writable } from 'svelte/store';
import { ouvrirParametres } from '../../base/parametres-ui';

export const VERSION_BIENVENUE = 2;
const CLE_VERSION = 'bienvenue-version';
const CLE_VU = 'onboarding-vu';

export const onboardingCharge = writable(false);
export const onboardingVu = writable(false);
export const modalBienvenueOuverte = writable(false);

export async function chargerOnboarding(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    if ((await fichier.get(CLE_VERSION)) !== VERSION_BIENVENUE) {
      await fichier.set(CLE_VU, false);
      await fichier.set(CLE_VERSION, VERSION_BIENVENUE);
      await fichier.save();
      onboardingVu.set(false);
    } else {
      onboardingVu.set((await fichier.get(CLE_VU)) === true);
    }
  } catch (erreur) {
    console.warn('[Onboarding] Chargement échoué :', erreur);
    onboardingVu.set(false);
  }
  onboardingCharge.set(true);
}

export async function marquerOnboardingVu(): Promise<void> {
  onboardingVu.set(true);
  try {
    const fichier = await ouvrirParametres();
    await fichier.set(CLE_VU, true);
    await fichier.save();
  } catch (erreur) {
    console.warn('[Onboarding] Sauvegarde flag échouée :', erreur);
  }
}

/** The modal opens by itself once the state is read and the user has not asked to skip it. */
export function doitOuvrirBienvenue(charge: boolean, vu: boolean): boolean {
  return charge && !vu;
}
