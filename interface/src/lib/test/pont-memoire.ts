// A bridge as the host injects it, for tests: every call recorded, answers from handlers per command
// (a value, or a function of the arguments; an Error rejects with its message like the host's texts),
// listeners kept so a test can deliver core events. The answers are typed by the contract with the core:
// a test cannot answer a command with a shape the core never sends, nor deliver an event it never emits.
import type {
  ArgumentsDe,
  ChargeDe,
  EvenementHote,
  NomCommande,
  NomEvenement,
  NomOperation,
  OperationsPlugins,
  ReponseDe,
} from '../base/hote';

/** A command of the core or a plugin operation of the host. */
export type Appelable = NomCommande | NomOperation;
export type ArgsDe<C extends Appelable> = C extends NomCommande
  ? ArgumentsDe<C>
  : C extends NomOperation
    ? OperationsPlugins[C]['arguments']
    : never;
export type ValeurDe<C extends Appelable> = C extends NomCommande
  ? ReponseDe<C>
  : C extends NomOperation
    ? OperationsPlugins[C]['reponse']
    : never;

/** One answer: the value, an Error (the call rejects with its message), or a function of the arguments. */
export type Reponse<C extends Appelable> =
  | ValeurDe<C>
  | Error
  | ((args: ArgsDe<C>) => ValeurDe<C> | Error | Promise<ValeurDe<C>>);

export type Reponses = { [C in Appelable]?: Reponse<C> };

/** The commands whose answer is always null: the only ones a test may leave unanswered. */
type CommandeNulle = { [C in NomCommande]: ReponseDe<C> extends null ? C : never }[NomCommande];
const COMMANDES_NULLES: ReadonlySet<string> = new Set(LISTE_NULLES());
function LISTE_NULLES() {
  const liste = [
    'app_quitter', 'app_redemarrer', 'chat_connecter', 'chat_deconnecter', 'chat_envoyer_message',
    'diffusion_rafraichir', 'fermer_fenetre_diffusion', 'input_viewer_arreter', 'input_viewer_demarrer',
    'lecteur_musique_restaurer_audio', 'obs_changer_profil', 'obs_changer_scene', 'obs_connecter', 'obs_creer_profil',
    'obs_deconnecter', 'obs_definir_dossier_record', 'obs_ecrire_config_stream', 'obs_ecrire_parametre_profil',
    'obs_pause_record', 'obs_reprendre_record', 'obs_start_record', 'obs_start_stream', 'obs_stop_record',
    'obs_stop_stream', 'obs_supprimer_profil', 'ouvrir_fenetre_diffusion', 'ouvrir_url', 'pousser_animation_vellimo',
    'pousser_chat_diffusion', 'pousser_input_viewer_diffusion', 'pousser_overlays_diffusion',
    'pousser_snapshot_diffusion', 'qiv_accepter_demande', 'qiv_annuler_demande', 'qiv_deconnecter',
    'qiv_envoyer_demande', 'qiv_envoyer_ice', 'qiv_fermer_salon', 'qiv_presence', 'qiv_refuser_demande',
    'qiv_rejoindre_salon', 'qiv_supprimer_ami', 'raccourcis_arreter', 'raccourcis_demarrer',
    'reinitialiser_toutes_donnees', 'restaurer_audio_ecran_attente', 'speedrun_action_manuelle', 'speedrun_arreter',
    'speedrun_demarrer', 'speedrun_maj_settings', 'twitch_ajouter_moderateur', 'twitch_ajouter_vip',
    'twitch_bannir_utilisateur', 'twitch_debannir_utilisateur', 'twitch_modify_channel_info',
    'twitch_retirer_moderateur', 'twitch_retirer_vip', 'twitch_revoquer_token',
  ] as const satisfies readonly CommandeNulle[];
  // The compiler checks that no command answering null is missing from the list.
  const complete: Exclude<CommandeNulle, (typeof liste)[number]> extends never ? true : false = true;
  return complete ? liste : [];
}

export interface Appel {
  cmd: string;
  args: Record<string, unknown>;
}

export class PontMemoire {
  readonly appels: Appel[] = [];
  private readonly ecouteurs = new Map<string, Set<(e: EvenementHote) => void>>();

  constructor(public reponses: Reponses = {}) {}

  invoke(cmd: string, args: Record<string, unknown> = {}): Promise<unknown> {
    this.appels.push({ cmd, args });
    if (!(cmd in this.reponses)) {
      // Left unanswered, a command answers what it always answers (null), a plugin operation null; any
      // other command fails as a command without a body would, never with a value the core cannot send.
      if (COMMANDES_NULLES.has(cmd) || cmd.startsWith('plugin:')) return Promise.resolve(null);
      return Promise.reject(`commande \`${cmd}\` introuvable`);
    }
    try {
      const r: unknown = this.reponses[cmd as Appelable];
      const valeur = typeof r === 'function' ? (r as (a: Record<string, unknown>) => unknown)(args) : r;
      if (valeur instanceof Error) return Promise.reject(valeur.message);
      return Promise.resolve(valeur);
    } catch (e) {
      return Promise.reject(e instanceof Error ? e.message : e);
    }
  }

  ecouter(nom: string, fonction: (e: EvenementHote) => void): () => void {
    const liste = this.ecouteurs.get(nom) ?? new Set();
    this.ecouteurs.set(nom, liste);
    liste.add(fonction);
    return () => liste.delete(fonction);
  }

  /** Delivers an event to the page's listeners: the core's with the payload the core declares. */
  recevoir<E extends NomEvenement>(nom: E, payload: ChargeDe<E>): void {
    for (const f of [...(this.ecouteurs.get(nom) ?? [])]) f({ event: nom, payload });
  }

  nombreEcouteurs(nom: string): number {
    return this.ecouteurs.get(nom)?.size ?? 0;
  }

  /** The events the page listens to at this moment. */
  evenementsEcoutes(): string[] {
    return [...this.ecouteurs].filter(([, liste]) => liste.size > 0).map(([nom]) => nom);
  }

  commandes(): string[] {
    return this.appels.map((a) => a.cmd);
  }

  installer(): this {
    (globalThis as Record<string, unknown>).__QIV__ = this;
    return this;
  }

  static retirer(): void {
    delete (globalThis as Record<string, unknown>).__QIV__;
  }
}

/** Answers of the settings-store plugin over an in-memory map, as the host keeps one copy per path. */
export function magasinMemoire(valeurs: Record<string, unknown> = {}) {
  const memoire = new Map<string, unknown>(Object.entries(valeurs));
  const enregistre = new Map<string, unknown>(memoire);
  const reponses: Reponses = {
    'plugin:store|load': null,
    'plugin:store|get': (a) => [memoire.get(a.key) ?? null, memoire.has(a.key)],
    'plugin:store|set': (a) => (memoire.set(a.key, a.value), null),
    'plugin:store|has': (a) => memoire.has(a.key),
    'plugin:store|delete': (a) => memoire.delete(a.key),
    'plugin:store|save': () => {
      enregistre.clear();
      for (const [c, v] of memoire) enregistre.set(c, v);
      return null;
    },
  };
  return { memoire, enregistre, reponses };
}
