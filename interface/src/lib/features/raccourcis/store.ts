// The global shortcuts of the dashboard: which action runs on which key combination. The bindings are
// saved under "raccourcis-clavier", handed whole to the core after every change, and the core reports
// each combination pressed anywhere on the desktop ("raccourci:declenche"); the action then runs here.
// Nothing of this store throws to its callers: failures end in the console and, where the user must
// know, a notification (of the notifications' default duration).
import { derived, get, writable } from 'svelte/store';
import { invoke, listen, type Desabonnement, type EvenementHote, type RaccourciDeclenche } from '../../base/hote';
import { traduire } from '../../base/textes';
import { libelleAction, RACCOURCIS_DEFAUT, trouverAction } from './actions';
import {
  libelleCombinaison,
  memeCombinaison,
  normaliser,
  validerCombinaison,
  type Combinaison,
  type LibellesDisposition,
} from '../../modeles/raccourcis';
import { creerDebounce } from '../../base/utilitaires/debounce';
import { notifier } from '../../base/notifications';
import { ouvrirParametres } from '../../base/parametres-ui';

export {
  CATEGORIES_RACCOURCIS,
  listeActionsRaccourcis,
  libelleAction,
  type ActionRaccourci,
  type CategorieRaccourci,
} from './actions';
export { CODES_MODIFICATEURS, combinaisonDepuisEvenement, type Combinaison } from '../../modeles/raccourcis';

export const CLE_RACCOURCIS = 'raccourcis-clavier';
export const DELAI_SAUVEGARDE_RACCOURCIS = 300;

export type Assignations = Record<string, Combinaison>;

export const raccourcisStore = writable<Assignations>({});
export const raccourcisActifs = writable(true);
export const nombreRaccourcis = derived(raccourcisStore, (a) => Object.keys(a).length);
export const captureRaccourciEnCours = writable(false);
/** What the keyboard layout prints on the keys whose print depends on it; empty until the core tells. */
export const libellesDisposition = writable<LibellesDisposition>({});

let demarre = false;
let retirerEcouteur: Desabonnement | null = null;

const estObjet = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const copieDefaut = (): Assignations => structuredClone(RACCOURCIS_DEFAUT) as Assignations;

/** Asks the core what the current layout prints on the keys; without an answer the fixed labels stay. */
export async function chargerLibellesDisposition(): Promise<void> {
  try {
    libellesDisposition.set(await invoke('clavier_libelles_touches'));
  } catch (erreur) {
    console.warn('[Raccourcis] Libellés du clavier indisponibles :', erreur);
  }
}

export async function sauvegarderRaccourcis(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    await fichier.set(CLE_RACCOURCIS, { assignations: get(raccourcisStore), actif: get(raccourcisActifs) });
    await fichier.save();
  } catch (erreur) {
    console.warn('[Raccourcis] Sauvegarde échouée :', erreur);
  }
}

const sauvegarde = creerDebounce<void>(() => sauvegarderRaccourcis(), DELAI_SAUVEGARDE_RACCOURCIS);
const planifierSauvegarde = () => sauvegarde.planifier();

/** The rows the core watches: bindings of known actions only, in binding order. */
export function lignesPourLeCoeur(assignations: Assignations): Required<Combinaison & { id: string }>[] {
  return Object.entries(assignations)
    .filter(([id]) => trouverAction(id) !== undefined)
    .map(([id, c]) => ({ id, ...normaliser(c) }));
}

async function envoyerTableRaccourcis(): Promise<void> {
  try {
    await invoke('raccourcis_definir', { raccourcis: lignesPourLeCoeur(get(raccourcisStore)) });
  } catch (erreur) {
    console.warn('[Raccourcis] Envoi de la table au backend échoué :', erreur);
  }
}

/** Runs a fired action; false when there is none or it failed. */
export async function executerActionRaccourci(id: string): Promise<boolean> {
  const action = trouverAction(id);
  if (!action) {
    console.warn('[Raccourcis] Action inconnue :', id);
    return false;
  }
  try {
    await action.executer();
    return true;
  } catch (erreur) {
    console.error(`[Raccourcis] Échec de l'action ${id} :`, erreur);
    notifier(traduire('raccourcis.echecAction', { libelle: libelleAction(action) }), 'erreur');
    return false;
  }
}

function surDeclenchement({ payload }: EvenementHote<RaccourciDeclenche>): void {
  if (get(captureRaccourciEnCours) || !get(raccourcisActifs)) return;
  if (payload.id) void executerActionRaccourci(payload.id);
}

async function demarrerRaccourcis(): Promise<void> {
  if (demarre) return;
  demarre = true;
  try {
    retirerEcouteur = listen('raccourci:declenche', surDeclenchement);
    await envoyerTableRaccourcis();
    await invoke('raccourcis_demarrer');
    console.log('[Raccourcis] Surveillance démarrée.');
  } catch (erreur) {
    demarre = false;
    retirerEcouteur?.();
    retirerEcouteur = null;
    console.error('[Raccourcis] Démarrage échoué :', erreur);
    try {
      notifier(traduire('raccourcis.demarrageEchoue'), 'erreur');
    } catch {
      // The failure is in the console already.
    }
  }
}

export async function arreterRaccourcis(): Promise<void> {
  if (!demarre) return;
  demarre = false;
  retirerEcouteur?.();
  retirerEcouteur = null;
  try {
    await invoke('raccourcis_arreter');
  } catch (erreur) {
    console.warn('[Raccourcis] Arrêt échoué :', erreur);
  }
}

/** Reads the bindings (or writes the defaults on the first run), then starts when shortcuts are on. */
export async function chargerRaccourcis(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    const valeur = await fichier.get(CLE_RACCOURCIS);
    if (estObjet(valeur) && estObjet(valeur.assignations)) {
      raccourcisStore.set(valeur.assignations as Assignations);
      raccourcisActifs.set(valeur.actif !== false);
    } else {
      raccourcisStore.set(copieDefaut());
      raccourcisActifs.set(true);
      await sauvegarderRaccourcis();
    }
  } catch (erreur) {
    console.warn('[Raccourcis] Chargement échoué :', erreur);
  }
  void chargerLibellesDisposition();
  if (get(raccourcisActifs)) await demarrerRaccourcis();
}

export async function definirRaccourcisActifs(actifs: boolean): Promise<void> {
  raccourcisActifs.set(actifs);
  planifierSauvegarde();
  await (actifs ? demarrerRaccourcis() : arreterRaccourcis());
}

/** The first other action, in binding order, already bound to this combination. */
function trouverConflit(c: Combinaison, exclu: string): string | null {
  for (const [id, autre] of Object.entries(get(raccourcisStore))) {
    if (id !== exclu && memeCombinaison(autre, c)) return id;
  }
  return null;
}

export type ResultatAssignation = { ok: true } | { ok: false; raison: string };

export async function assignerRaccourci(id: string, c: Combinaison): Promise<ResultatAssignation> {
  if (!trouverAction(id)) return { ok: false, raison: traduire('raccourcis.actionInconnue') };
  const disposition = get(libellesDisposition);
  const validation = validerCombinaison(c, disposition);
  if (!validation.valide) return { ok: false, raison: validation.raison };
  const conflit = trouverConflit(c, id);
  if (conflit !== null) {
    const detenteur = trouverAction(conflit);
    return {
      ok: false,
      raison: traduire('raccourcis.conflitCombinaison', {
        combinaison: libelleCombinaison(c, disposition),
        libelle: detenteur ? libelleAction(detenteur) : conflit,
      }),
    };
  }
  raccourcisStore.update((a) => ({ ...a, [id]: normaliser(c) }));
  planifierSauvegarde();
  await envoyerTableRaccourcis();
  return { ok: true };
}

async function remplacer(suite: (a: Assignations) => Assignations): Promise<void> {
  raccourcisStore.update(suite);
  planifierSauvegarde();
  await envoyerTableRaccourcis();
}

export const retirerRaccourci = (id: string): Promise<void> =>
  remplacer((a) => {
    const { [id]: _retire, ...reste } = a;
    return reste;
  });
export const effacerRaccourcis = (): Promise<void> => remplacer(() => ({}));
export const restaurerRaccourcisDefaut = (): Promise<void> => remplacer(copieDefaut);

