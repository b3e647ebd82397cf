// The dashboard's own interface preferences: font-size preset, clock date format, scan lines over the
// floating cards and the cards' display mode. Each is a store, saved under its own key, and applied
// through the root element's custom properties so that no component re-renders to follow it.
import { writable } from 'svelte/store';
import { enregistrerParametre, ouvrirParametres } from '../../base/parametres-ui';

export const TAILLES_UI = {
  compact: { police: '11px', policePetite: '9px' },
  normal: { police: '12px', policePetite: '10px' },
  large: { police: '14px', policePetite: '12px' },
} as const;
export type TailleUi = keyof typeof TAILLES_UI;

/** The date formats of the clock's date button: the fields each shows, in the interface locale. */
export const FORMATS_DATE = {
  compact: { day: '2-digit', month: '2-digit', year: 'numeric' },
  normal: { day: '2-digit', month: '2-digit', year: 'numeric', hour: '2-digit', minute: '2-digit' },
  complet: {
    weekday: 'long',
    day: 'numeric',
    month: 'long',
    year: 'numeric',
    hour: '2-digit',
    minute: '2-digit',
    second: '2-digit',
  },
  millisecondes: {
    weekday: 'long',
    day: 'numeric',
    month: 'long',
    year: 'numeric',
    hour: '2-digit',
    minute: '2-digit',
    second: '2-digit',
    fractionalSecondDigits: 3,
  },
} as const satisfies Record<string, Intl.DateTimeFormatOptions>;
export type FormatDate = keyof typeof FORMATS_DATE;

export const MODES_AFFICHAGE = ['transparent', 'theme'] as const;
export type ModeAffichage = (typeof MODES_AFFICHAGE)[number];

const CLES = {
  taille: 'ui-taille-police',
  format: 'ui-format-date',
  scanlines: 'ui-scanlines-actives',
  mode: 'ui-mode-affichage',
} as const;

export const tailleUiStore = writable<TailleUi>('normal');
export const formatDateStore = writable<FormatDate>('compact');
export const scanlinesStore = writable<boolean>(true);
export const modeAffichageStore = writable<ModeAffichage>('transparent');

export function estTailleUi(valeur: unknown): valeur is TailleUi {
  return typeof valeur === 'string' && Object.hasOwn(TAILLES_UI, valeur);
}

export function estFormatDate(valeur: unknown): valeur is FormatDate {
  return typeof valeur === 'string' && Object.hasOwn(FORMATS_DATE, valeur);
}

export function estModeAffichage(valeur: unknown): valeur is ModeAffichage {
  return (MODES_AFFICHAGE as readonly unknown[]).includes(valeur);
}

/** The saved scan-line flag: only a real boolean counts, anything else means the default (on). A
 * saved text such as "false" would otherwise switch the lines on while claiming they are off. */
export function scanlinesEnregistrees(valeur: unknown): boolean {
  return typeof valeur === 'boolean' ? valeur : true;
}

function racine(): HTMLElement | null {
  return typeof document === 'undefined' ? null : document.documentElement;
}

export function appliquerTailleUi(preset: string): void {
  const taille = TAILLES_UI[estTailleUi(preset) ? preset : 'normal'];
  const element = racine();
  element?.style.setProperty('--dashboard-ui-font-size', taille.police);
  element?.style.setProperty('--dashboard-ui-font-size-small', taille.policePetite);
}

export function appliquerScanlines(actives: boolean): void {
  racine()?.style.setProperty('--scanlines-actives', actives ? '1' : '0');
}

async function sauver(cle: string, valeur: unknown, echec: string): Promise<void> {
  try {
    await enregistrerParametre(cle, valeur);
  } catch (erreur) {
    console.warn(echec, erreur);
  }
}

export async function changerTailleUi(preset: string): Promise<void> {
  if (!estTailleUi(preset)) return;
  tailleUiStore.set(preset);
  appliquerTailleUi(preset);
  await sauver(CLES.taille, preset, '[UI] Sauvegarde taille police échouée :');
}

export async function changerFormatDate(format: string): Promise<void> {
  if (!estFormatDate(format)) return;
  formatDateStore.set(format);
  await sauver(CLES.format, format, '[UI] Sauvegarde format date échouée :');
}

export async function changerScanlines(actives: boolean): Promise<void> {
  scanlinesStore.set(actives);
  appliquerScanlines(actives);
  await sauver(CLES.scanlines, actives, '[UI] Sauvegarde scanlines échouée :');
}

export async function changerModeAffichage(mode: string): Promise<void> {
  if (!estModeAffichage(mode)) return;
  modeAffichageStore.set(mode);
  await sauver(CLES.mode, mode, '[UI] Sauvegarde mode affichage échouée :');
}

/** Replaces the defaults with the saved preferences, once at start-up. */
export async function chargerPreferencesUi(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    const taille = await fichier.get(CLES.taille);
    if (estTailleUi(taille)) tailleUiStore.set(taille);
    appliquerTailleUi(estTailleUi(taille) ? taille : 'normal');

    const format = await fichier.get(CLES.format);
    if (estFormatDate(format)) formatDateStore.set(format);

    const scanlines = scanlinesEnregistrees(await fichier.get(CLES.scanlines));
    scanlinesStore.set(scanlines);
    appliquerScanlines(scanlines);

    const mode = await fichier.get(CLES.mode);
    modeAffichageStore.set(estModeAffichage(mode) ? mode : 'transparent');
  } catch (erreur) {
    console.warn('[UI] Chargement préférences UI échoué :', erreur);
    // What is applied and what the stores say stay the same: the defaults.
    tailleUiStore.set('normal');
    appliquerTailleUi('normal');
    scanlinesStore.set(true);
    appliquerScanlines(true);
    modeAffichageStore.set('transparent');
  }
}
