/**
 * The only way the page reaches the native host. Every command of the core, every plugin operation and
 * every event goes through this module, so tests replace it (or the bridge object it reads) whole.
 *
 * Underneath, the host injects `window.__QIV__` into the program's own pages (served by the qiv
 * scheme): `invoke(cmd, args)` resolves with the command's JSON value or rejects with its error text
 * (a string), and `ecouter(nom, fonction)` registers a listener of the events the core and the other
 * windows send. Pages served from elsewhere (the broadcast window) have no bridge: calls reject.
 *
 * Commands, their arguments and answers, and the core's events are typed by the contract the core
 * declares (`contrat.genere.ts`, written by the build): a call with a wrong argument, a read of a field
 * the answer lacks, or a listener of an event nobody sends does not compile.
 *
 * Plugin operations are named "plugin:<plugin>|<operation>" and typed by the same declaration (the
 * host reads their arguments and writes their answers from it); the host refuses those the calling window
 * is not granted with "Command <name> not allowed by ACL".
 */
import type {
  CanalSync,
  Commandes,
  Evenements as EvenementsCoeur,
  FichierMisDeCote,
  OperationsPlugins,
} from '../contrat.genere';

export type * from '../contrat.genere';
export { canauxSync } from '../contrat.genere';

/** An event as listeners receive it. */
export interface EvenementHote<T = unknown> {
  event: string;
  payload: T;
}

/** Removes a listener. Calling it twice is harmless. */
export type Desabonnement = () => void;

export type NomCommande = keyof Commandes;
export type ArgumentsDe<C extends NomCommande> = Commandes[C]['arguments'];
export type ReponseDe<C extends NomCommande> = Commandes[C]['reponse'];

/** The arguments may be left out when none is required. */
export type ArgumentsOptionnels<A> = Record<string, never> extends A ? [args?: A] : [args: A];
/** The commands called without arguments. */
export type CommandeSansArgument = { [C in NomCommande]: Record<string, never> extends ArgumentsDe<C> ? C : never }[NomCommande];

/**
 * Events between the program's own pages (sent with `emit`), beside those of the core: the dashboard's
 * scene snapshot for the broadcast window and its request, the mascot's animations, and the
 * synchronisation channels of the broadcast stores (`CanalSync`, declared by the core with the host's
 * grants).
 */
export interface EvenementsPage {
  'widgets:update': unknown;
  'widgets:demande-snapshot': null;
  'vellimo:animation': unknown;
}
export type EvenementsSync = { [C in CanalSync]: unknown };
export type Evenements = EvenementsCoeur & EvenementsPage & EvenementsSync;
export type NomEvenement = keyof EvenementsCoeur | keyof EvenementsPage | CanalSync;
export type ChargeDe<E extends NomEvenement> = E extends keyof EvenementsCoeur
  ? EvenementsCoeur[E]
  : E extends keyof EvenementsPage
    ? EvenementsPage[E]
    : unknown;
/** What a page may send to the pages: its own events and the synchronisation channels. */
export type EvenementEmis = keyof EvenementsPage | CanalSync;

interface Pont {
  invoke(cmd: string, args?: unknown): Promise<unknown>;
  ecouter(nom: string, fonction: (evenement: EvenementHote) => void): Desabonnement;
}

function pont(): Pont {
  const p = (globalThis as { __QIV__?: Pont }).__QIV__;
  if (!p) throw 'Hôte indisponible : cette page n’est pas servie par le programme';
  return p;
}

/** True when the page runs inside the program's window, with the bridge. */
export function hoteDisponible(): boolean {
  return (globalThis as { __QIV__?: Pont }).__QIV__ !== undefined;
}

// The core answers what the contract declares: the one place its value is taken as that type.
async function appeler<C extends NomCommande>(cmd: C, args: unknown): Promise<ReponseDe<C>> {
  return (await pont().invoke(cmd, args)) as ReponseDe<C>;
}

/** Calls a command of the core. Rejects with the error text. */
export async function invoke<C extends NomCommande>(cmd: C, ...args: ArgumentsOptionnels<ArgumentsDe<C>>): Promise<ReponseDe<C>> {
  return appeler(cmd, args[0] ?? {});
}

/** `invoke` for code that passes the command name on: the arguments are always given, all those declared. */
export async function invoquer<C extends NomCommande>(cmd: C, args: ArgumentsDe<C>): Promise<ReponseDe<C>> {
  return appeler(cmd, args);
}

/**
 * The commands whose arguments include every value of `Communs`, each of the type declared there: a
 * family that shares leading arguments (a session's address and token, the signed-in channel).
 */
export type CommandesAvec<Communs extends object> = {
  [C in NomCommande]: keyof Communs extends keyof ArgumentsDe<C>
    ? Communs extends Pick<ArgumentsDe<C>, keyof Communs & keyof ArgumentsDe<C>>
      ? C
      : never
    : never;
}[NomCommande];

/**
 * `invoquer` for one command of such a family: `communs` holds the shared values, `propres` the
 * command's own arguments, which the contract types for the command given.
 */
export async function invoquerAvec<Communs extends object, C extends CommandesAvec<Communs>>(
  cmd: C,
  communs: Communs,
  ...propres: ArgumentsOptionnels<Omit<ArgumentsDe<C>, keyof Communs>>
): Promise<ReponseDe<C>> {
  return appeler(cmd, { ...communs, ...propres[0] });
}

/** Listens to a named event ("obs:connexion"…); returns the function that stops listening. */
export function listen<E extends NomEvenement>(event: E, handler: (evenement: EvenementHote<ChargeDe<E>>) => void): Desabonnement {
  let actif = true;
  const retirer = pont().ecouter(event, (e) => handler(e as EvenementHote<ChargeDe<E>>));
  return () => {
    if (!actif) return;
    actif = false;
    retirer();
  };
}

/** Sends an event to the pages of every window of the program (this one included). */
export async function emit<E extends EvenementEmis>(event: E, payload?: ChargeDe<E>): Promise<void> {
  await invokePlugin('plugin:event|emit', { event, payload: payload ?? null });
}

/** Sends an event to the page of one window, by label ("main", "diffusion"). */
export async function emitTo<E extends EvenementEmis>(
  target: string,
  event: E,
  payload?: ChargeDe<E>,
): Promise<void> {
  await invokePlugin('plugin:event|emit_to', { target, event, payload: payload ?? null });
}

/**
 * Files dragged from the desktop onto this window. The page's own drop handlers never receive files;
 * they come here instead (the core's "hote:glisser-deposer").
 */
export type EvenementGlisser = EvenementsCoeur['hote:glisser-deposer'];

export function ecouterGlisserDeposer(handler: (evenement: EvenementGlisser) => void): Desabonnement {
  return listen('hote:glisser-deposer', (e) => handler(e.payload));
}

// ---------------------------------------------------------------------------------------------------
// Plugin operations of the host, with their arguments and answers as the host declares them.

export type NomOperation = keyof OperationsPlugins;
export type ArgumentsOperation<O extends NomOperation> = OperationsPlugins[O]['arguments'];
export type ReponseOperation<O extends NomOperation> = OperationsPlugins[O]['reponse'];

async function invokePlugin<O extends NomOperation>(
  operation: O,
  ...args: ArgumentsOptionnels<ArgumentsOperation<O>>
): Promise<ReponseOperation<O>> {
  // The host answers what it declares: the one place its value is taken as that type.
  return (await pont().invoke(operation, args[0] ?? {})) as ReponseOperation<O>;
}

// ---------------------------------------------------------------------------------------------------
// Settings store: JSON key-value files of the application data folder ("qiv-config.dat"). The host keeps
// one copy per path shared by every caller; nothing is written until `save`, which replaces the file
// atomically.

export class Magasin {
  private constructor(
    readonly chemin: string,
    /** The file was unusable: the host moved it aside and opened the store empty. */
    readonly misDeCote: FichierMisDeCote | null = null,
  ) {}

  /** Opens (or joins the already open copy of) the store at `chemin`, relative to the data folder. */
  static async charger(chemin: string): Promise<Magasin> {
    const misDeCote = await invokePlugin('plugin:store|load', { path: chemin });
    return new Magasin(chemin, misDeCote ?? null);
  }

  /**
   * The value of `cle`, or undefined when absent. The file holds what the page wrote: `T` is the
   * caller's reading of it, not a promise of the host.
   */
  async get<T = unknown>(cle: string): Promise<T | undefined> {
    const [valeur, existe] = await invokePlugin('plugin:store|get', { path: this.chemin, key: cle });
    return existe ? (valeur as T) : undefined;
  }
  async set(cle: string, valeur: unknown): Promise<void> {
    await invokePlugin('plugin:store|set', { path: this.chemin, key: cle, value: valeur });
  }
  has(cle: string): Promise<boolean> {
    return invokePlugin('plugin:store|has', { path: this.chemin, key: cle });
  }
  delete(cle: string): Promise<boolean> {
    return invokePlugin('plugin:store|delete', { path: this.chemin, key: cle });
  }
  async clear(): Promise<void> {
    await invokePlugin('plugin:store|clear', { path: this.chemin });
  }
  async reset(): Promise<void> {
    await invokePlugin('plugin:store|reset', { path: this.chemin });
  }
  keys(): Promise<string[]> {
    return invokePlugin('plugin:store|keys', { path: this.chemin });
  }
  values(): Promise<unknown[]> {
    return invokePlugin('plugin:store|values', { path: this.chemin });
  }
  entries(): Promise<[string, unknown][]> {
    return invokePlugin('plugin:store|entries', { path: this.chemin });
  }
  length(): Promise<number> {
    return invokePlugin('plugin:store|length', { path: this.chemin });
  }
  /** Reads the file again, dropping unsaved changes. */
  async reload(): Promise<void> {
    await invokePlugin('plugin:store|reload', { path: this.chemin });
  }
  /** Writes the whole store to its file. */
  async save(): Promise<void> {
    await invokePlugin('plugin:store|save', { path: this.chemin });
  }
}

// ---------------------------------------------------------------------------------------------------
// Native dialogs (GTK). They answer when the user closes them.

export type OptionsQuestion = Omit<ArgumentsOperation<'plugin:dialog|message'>, 'message' | 'buttons'>;
export type OptionsMessage = Pick<OptionsQuestion, 'title' | 'kind'>;
export type OptionsOuverture = ArgumentsOperation<'plugin:dialog|open'>;
export type OptionsEnregistrement = ArgumentsOperation<'plugin:dialog|save'>;

export async function message(texte: string, options: OptionsMessage = {}): Promise<void> {
  await invokePlugin('plugin:dialog|message', { message: texte, buttons: 'ok', ...options });
}

/** Yes / No question; true for yes. */
export function ask(texte: string, options: OptionsQuestion = {}): Promise<boolean> {
  return invokePlugin('plugin:dialog|message', { message: texte, buttons: 'yesNo', ...options });
}

/** OK / Cancel question; true for OK. */
export function confirm(texte: string, options: OptionsQuestion = {}): Promise<boolean> {
  return invokePlugin('plugin:dialog|message', { message: texte, buttons: 'okCancel', ...options });
}

/** The chosen path (a list with `multiple`), or null when cancelled. */
export function open(options: OptionsOuverture = {}): Promise<string | string[] | null> {
  return invokePlugin('plugin:dialog|open', { ...options });
}

export function save(options: OptionsEnregistrement = {}): Promise<string | null> {
  return invokePlugin('plugin:dialog|save', { ...options });
}

// ---------------------------------------------------------------------------------------------------
// Encrypted vault (our own sealed file format): named clients holding records of bytes. Opening a path
// where no file exists gives an empty vault; a wrong password (or an unreadable file) rejects with a
// text containing "BadFileKey". Records reach the file only on `enregistrer`.

export class Coffre {
  private constructor(readonly chemin: string) {}

  /** `chemin` is absolute and inside the application data folder. */
  static async charger(chemin: string, motDePasse: string): Promise<Coffre> {
    await invokePlugin('plugin:coffre|initialize', { snapshotPath: chemin, password: motDePasse });
    return new Coffre(chemin);
  }

  /** Rejects when the client does not exist. */
  async chargerClient(client: string): Promise<void> {
    await invokePlugin('plugin:coffre|load_client', { snapshotPath: this.chemin, client });
  }
  async creerClient(client: string): Promise<void> {
    await invokePlugin('plugin:coffre|create_client', { snapshotPath: this.chemin, client });
  }
  async lireEnregistrement(client: string, cle: string): Promise<Uint8Array | null> {
    const octets = await invokePlugin('plugin:coffre|get_store_record', { snapshotPath: this.chemin, client, key: cle });
    return octets === null ? null : Uint8Array.from(octets);
  }
  async ecrireEnregistrement(client: string, cle: string, octets: Uint8Array | number[]): Promise<void> {
    await invokePlugin('plugin:coffre|save_store_record', { snapshotPath: this.chemin, client, key: cle, value: Array.from(octets) });
  }
  /** The removed bytes, or null when there was no such record. */
  async supprimerEnregistrement(client: string, cle: string): Promise<Uint8Array | null> {
    const octets = await invokePlugin('plugin:coffre|remove_store_record', { snapshotPath: this.chemin, client, key: cle });
    return octets === null ? null : Uint8Array.from(octets);
  }
  async enregistrer(): Promise<void> {
    await invokePlugin('plugin:coffre|save', { snapshotPath: this.chemin });
  }
}

// ---------------------------------------------------------------------------------------------------
// Windows, folders and the program's identity.

/** Operations on a window of the program; without a label, on the calling one. */
export const fenetre = {
  titre: (label?: string) => invokePlugin('plugin:window|title', label ? { label } : {}),
  tailleInterieure: (label?: string) => invokePlugin('plugin:window|inner_size', label ? { label } : {}),
  focaliser: async (label?: string): Promise<void> => {
    await invokePlugin('plugin:window|set_focus', label ? { label } : {});
  },
  fermer: async (label?: string): Promise<void> => {
    await invokePlugin('plugin:window|close', label ? { label } : {});
  },
  toujoursDevant: async (valeur: boolean, label?: string): Promise<void> => {
    await invokePlugin('plugin:window|set_always_on_top', { value: valeur, ...(label ? { label } : {}) });
  },
};

/** The absolute path of one of the program's folders (application data, local data, resources). */
export function dossier(quel: ArgumentsOperation<'plugin:path|resolve_directory'>['directory']): Promise<string> {
  return invokePlugin('plugin:path|resolve_directory', { directory: quel });
}

export const application = {
  nom: () => invokePlugin('plugin:app|name'),
  version: () => invokePlugin('plugin:app|version'),
  identifiant: () => invokePlugin('plugin:app|identifier'),
};
