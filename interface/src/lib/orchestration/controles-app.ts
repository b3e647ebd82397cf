// The three application controls of the top bar: what each runs, and the run itself (ask first when
// the action asks, mark busy, invoke, clear the busy mark 400 ms after the command settled).
import { ask, invoke, listen, type CommandeSansArgument, type Desabonnement } from '../base/hote';
import { traduire } from '../base/textes';
import { notifierErreur } from '../base/notifications';
import { ecrireCeQuiAttend } from '../base/utilitaires/sauvegardes-en-attente';

export type ActionApp = 'refresh' | 'stop' | 'restart';

export interface DefinitionAction {
  action: ActionApp;
  icone: 'rafraichir' | 'arreter' | 'redemarrer';
  couleur: string;
  tourne: boolean;
  titre: string;
  aria: string;
  commande: CommandeSansArgument;
  confirmation: string | null;
}

export const ACTIONS_APP: readonly DefinitionAction[] = [
  {
    action: 'refresh',
    icone: 'rafraichir',
    couleur: 'rgba(103, 232, 249, 0.92)',
    tourne: true,
    titre: 'controlesApp.rafraichirTitre',
    aria: 'controlesApp.rafraichirAria',
    commande: 'diffusion_rafraichir',
    confirmation: null,
  },
  {
    action: 'stop',
    icone: 'arreter',
    couleur: 'rgba(251, 113, 133, 0.92)',
    tourne: false,
    titre: 'controlesApp.arreterTitre',
    aria: 'controlesApp.arreterAria',
    commande: 'app_quitter',
    confirmation: 'controlesApp.confirmerArreter',
  },
  {
    action: 'restart',
    icone: 'redemarrer',
    couleur: 'rgba(251, 191, 36, 0.95)',
    tourne: true,
    titre: 'controlesApp.redemarrerTitre',
    aria: 'controlesApp.redemarrerAria',
    commande: 'app_redemarrer',
    confirmation: 'controlesApp.confirmerRedemarrer',
  },
];

export const DELAI_FIN_OCCUPATION = 400;

export interface Dependances {
  demander: (message: string, options: { title: string; kind: 'warning' }) => Promise<boolean>;
  invoquer: (commande: CommandeSansArgument) => Promise<unknown>;
  attendre: (ms: number) => Promise<void>;
  /** Stop and restart end the program without tearing the page down: what waits to be saved goes first. */
  sauverAvantFin?: () => Promise<void>;
  /** A restart the program could not make (it runs on): the user must know. */
  signaler?: (message: string) => void;
}

const dependancesHote: Dependances = {
  demander: ask,
  invoquer: (commande) => invoke(commande),
  attendre: (ms) => new Promise((fin) => setTimeout(fin, ms)),
  // What waits to be saved (each store saves a moment after its last change), written now.
  sauverAvantFin: ecrireCeQuiAttend,
  signaler: (message) => void notifierErreur(message),
};

/**
 * The main window closed by the user: the program waits for this page to write what waits to be saved,
 * then quits when asked (and on its own after a while, should the page not answer).
 */
export function ecouterFermeture(dependances: Pick<Dependances, 'invoquer' | 'sauverAvantFin'> = dependancesHote): Desabonnement {
  return listen('hote:fermeture', () => {
    void (async () => {
      await dependances.sauverAvantFin?.().catch(() => {});
      await dependances.invoquer('app_quitter').catch((erreur) => console.error('[ControlesApp] Erreur fermeture :', erreur));
    })();
  });
}

export async function executerAction(
  def: DefinitionAction,
  marquerOccupee: (action: ActionApp | null) => void,
  dependances: Dependances = dependancesHote,
): Promise<void> {
  if (def.confirmation) {
    const oui = await dependances
      .demander(traduire(def.confirmation), { title: traduire('controlesApp.confirmation'), kind: 'warning' })
      .catch(() => false);
    if (!oui) return;
  }
  marquerOccupee(def.action);
  try {
    if (def.action !== 'refresh') await dependances.sauverAvantFin?.().catch(() => {});
    await dependances.invoquer(def.commande);
  } catch (erreur) {
    console.error(`[ControlesApp] Erreur ${def.action} :`, erreur);
    if (def.action === 'restart') dependances.signaler?.(traduire('controlesApp.redemarrageImpossible', { erreur: String(erreur) }));
  }
  await dependances.attendre(DELAI_FIN_OCCUPATION);
  marquerOccupee(null);
}
