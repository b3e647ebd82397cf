// The dark and light themes: the store, the root element's `data-theme` attribute, the "ui-theme"
// setting, and its copy in local storage that paints the very first frame in the right theme.
import { writable } from 'svelte/store';
import { enregistrerParametre, lireParametre } from '../../base/parametres-ui';

export const THEMES = ['sombre', 'clair'] as const;
export type Theme = (typeof THEMES)[number];

const CLE_THEME = 'ui-theme';
export const CLE_STOCKAGE_THEME = 'qiv-theme';

export const themeStore = writable<Theme>('sombre');

export function estTheme(valeur: unknown): valeur is Theme {
  return (THEMES as readonly unknown[]).includes(valeur);
}

export function appliquerTheme(theme: string): void {
  if (typeof document === 'undefined') return;
  if (estTheme(theme)) document.documentElement.setAttribute('data-theme', theme);
  else document.documentElement.removeAttribute('data-theme');
}

/** The web view's local storage, or null where there is none or it cannot be reached. */
function stockageLocal(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/** Runs before the dashboard mounts: paints in the theme last copied to local storage. */
export function appliquerThemeInitial(): Theme {
  const stockage = stockageLocal();
  if (!stockage) return 'sombre';
  let theme: Theme = 'sombre';
  try {
    const copie = stockage.getItem(CLE_STOCKAGE_THEME);
    if (estTheme(copie)) theme = copie;
  } catch {
    // An unreadable copy leaves the dark theme.
  }
  appliquerTheme(theme);
  themeStore.set(theme);
  return theme;
}

/** Start-up load: the settings file wins over the local-storage copy. */
export async function chargerTheme(): Promise<void> {
  try {
    const valeur = await lireParametre(CLE_THEME);
    if (estTheme(valeur)) {
      themeStore.set(valeur);
      appliquerTheme(valeur);
      try {
        stockageLocal()?.setItem(CLE_STOCKAGE_THEME, valeur);
      } catch {
        // The copy only serves the first frame of the next start.
      }
    } else {
      themeStore.set('sombre');
      appliquerTheme('sombre');
    }
  } catch (erreur) {
    console.warn('[Theme] Chargement thème échoué :', erreur);
  }
}

export async function changerTheme(theme: string): Promise<void> {
  if (!estTheme(theme)) return;
  themeStore.set(theme);
  appliquerTheme(theme);
  try {
    stockageLocal()?.setItem(CLE_STOCKAGE_THEME, theme);
  } catch (erreur) {
    console.warn('[Theme] Écriture localStorage échouée :', erreur);
  }
  try {
    await enregistrerParametre(CLE_THEME, theme);
  } catch (erreur) {
    console.warn('[Theme] Sauvegarde thème échouée :', erreur);
  }
}
