// The interface language: the store, the reactive lookup `t`, the one-shot `traduire`, and the
// load and change of the "ui-langue" setting.
import { derived, get, writable } from 'svelte/store';
import { enregistrerParametre, lireParametre } from './parametres-ui';
import { LANGUE_DEFAUT, estLangue, traductionPour, type Langue, type Traduction } from './recherche-textes';

export {
  CLE_JOURS_SEMAINE,
  LANGUES,
  LANGUE_DEFAUT,
  estLangue,
  fusionnerTextes,
  installerTextes,
  rechercherTexte,
  type Groupe,
  type Langue,
  type Parametres,
  type TextesPartie,
  type Traduction,
} from './recherche-textes';

const CLE_LANGUE = 'ui-langue';

export const langueStore = writable<Langue>(LANGUE_DEFAUT);

/** The lookup bound to the current language; a language change gives it a new value. */
export const t = derived(langueStore, (langue): Traduction => traductionPour(langue));

/** The lookup in the language of the moment, for code outside templates (dialogs, notifications). */
export const traduire: Traduction = ((cle: string, parametres?: Readonly<Record<string, unknown>>) =>
  traductionPour(get(langueStore))(cle, parametres)) as Traduction;

export function langueCourante(): Langue {
  return get(langueStore);
}

export function localeCourante(): 'fr-FR' | 'en-US' {
  return localePour(get(langueStore));
}

export function localePour(langue: Langue): 'fr-FR' | 'en-US' {
  return langue === 'fr' ? 'fr-FR' : 'en-US';
}

function marquerLangueDocument(langue: Langue): void {
  if (typeof document !== 'undefined') document.documentElement.lang = langue;
}

export async function changerLangue(code: string): Promise<void> {
  if (!estLangue(code)) return;
  langueStore.set(code);
  marquerLangueDocument(code);
  try {
    await enregistrerParametre(CLE_LANGUE, code);
  } catch (erreur) {
    console.warn('[i18n] Sauvegarde langue échouée :', erreur);
  }
}

export async function chargerLangue(): Promise<void> {
  try {
    const valeur = await lireParametre(CLE_LANGUE);
    if (estLangue(valeur)) langueStore.set(valeur);
    marquerLangueDocument(estLangue(valeur) ? valeur : LANGUE_DEFAUT);
  } catch (erreur) {
    console.warn('[i18n] Chargement langue échoué :', erreur);
  }
}
