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
 * Plugin operations are named "plugin:<plugin>|<operation>"; the host refuses those the calling window
 * is not granted with "Command <name> not allowed by ACL".
 */
import type { Commandes, Evenements as EvenementsCoeur } from './contrat.genere';

export type * from './contrat.genere';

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
 * synchronisation channels of the broadcast stores ("…:sync").
 */
export interface EvenementsPage {
  'widgets:update': unknown;
  'widgets:demande-snapshot': null;
  'vellimo:animation': unknown;
}
export type EvenementsSync = { [canal: `${string}:sync`]: unknown };
export type Evenements = EvenementsCoeur & EvenementsPage & EvenementsSync;
export type NomEvenement = keyof EvenementsCoeur | keyof EvenementsPage | `${string}:sync`;
export type ChargeDe<E extends NomEvenement> = E extends keyof EvenementsCoeur
  ? EvenementsCoeur[E]
  : E extends keyof EvenementsPage
    ? EvenementsPage[E]
    : unknown;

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

/** Calls a command of the core. Rejects with the error text. */
export async function invoke<C extends NomCommande>(cmd: C, ...args: ArgumentsOptionnels<ArgumentsDe<C>>): Promise<ReponseDe<C>> {
  return invoquer(cmd, args[0] ?? {});
}

/** `invoke` for code that passes the command name on: the arguments are always given. */
export async function invoquer<C extends NomCommande>(cmd: C, args: ArgumentsDe<C> | Record<string, never>): Promise<ReponseDe<C>> {
  // The core answers what the contract declares: the one place its value is taken as that type.
  return (await pont().invoke(cmd, args)) as ReponseDe<C>;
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
export async function emit<E extends keyof EvenementsPage | `${string}:sync`>(event: E, payload?: ChargeDe<E>): Promise<void> {
  await invokePlugin('plugin:event|emit', { event, payload: payload ?? null });
}

/** Sends an event to the page of one window, by label ("main", "diffusion"). */
export async function emitTo<E extends keyof EvenementsPage | `${string}:sync`>(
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
// Plugin operations of the host, with their arguments and answers.

/** A settings file the host could not use: moved aside and kept (the new path), and why. */
export interface FichierMisDeCote {
  misDeCote: string;
  raison: string;
}

export interface OperationsPlugins {
  'plugin:event|emit': { arguments: { event: string; payload: unknown }; reponse: null };
  'plugin:event|emit_to': { arguments: { target: string; event: string; payload: unknown }; reponse: null };
  'plugin:store|load': { arguments: { path: string }; reponse: FichierMisDeCote | null };
  'plugin:store|get': { arguments: { path: string; key: string }; reponse: [unknown, boolean] };
  'plugin:store|set': { arguments: { path: string; key: string; value: unknown }; reponse: null };
  'plugin:store|has': { arguments: { path: string; key: string }; reponse: boolean };
  'plugin:store|delete': { arguments: { path: string; key: string }; reponse: boolean };
  'plugin:store|clear': { arguments: { path: string }; reponse: null };
  'plugin:store|reset': { arguments: { path: string }; reponse: null };
  'plugin:store|keys': { arguments: { path: string }; reponse: string[] };
  'plugin:store|values': { arguments: { path: string }; reponse: unknown[] };
  'plugin:store|entries': { arguments: { path: string }; reponse: [string, unknown][] };
  'plugin:store|length': { arguments: { path: string }; reponse: number };
  'plugin:store|reload': { arguments: { path: string }; reponse: null };
  'plugin:store|save': { arguments: { path: string }; reponse: null };
  'plugin:dialog|message': { arguments: { message: string; buttons: 'ok' | 'yesNo' | 'okCancel' } & OptionsQuestion; reponse: boolean };
  'plugin:dialog|open': { arguments: OptionsOuverture; reponse: string | string[] | null };
  'plugin:dialog|save': { arguments: Omit<OptionsOuverture, 'multiple' | 'directory'>; reponse: string | null };
  'plugin:coffre|initialize': { arguments: { snapshotPath: string; password: string }; reponse: null };
  'plugin:coffre|load_client': { arguments: { snapshotPath: string; client: string }; reponse: null };
  'plugin:coffre|create_client': { arguments: { snapshotPath: string; client: string }; reponse: null };
  'plugin:coffre|get_store_record': { arguments: { snapshotPath: string; client: string; key: string }; reponse: number[] | null };
  'plugin:coffre|save_store_record': {
    arguments: { snapshotPath: string; client: string; key: string; value: number[] };
    reponse: null;
  };
  'plugin:coffre|remove_store_record': { arguments: { snapshotPath: string; client: string; key: string }; reponse: number[] | null };
  'plugin:coffre|save': { arguments: { snapshotPath: string }; reponse: null };
  'plugin:window|title': { arguments: { label?: string }; reponse: string };
  'plugin:window|inner_size': { arguments: { label?: string }; reponse: Taille };
  'plugin:window|set_focus': { arguments: { label?: string }; reponse: null };
  'plugin:window|close': { arguments: { label?: string }; reponse: null };
  'plugin:window|set_always_on_top': { arguments: { value: boolean; label?: string }; reponse: null };
  'plugin:path|resolve_directory': { arguments: { directory: Dossier }; reponse: string };
  'plugin:app|name': { arguments: Record<string, never>; reponse: string };
  'plugin:app|version': { arguments: Record<string, never>; reponse: string };
  'plugin:app|identifier': { arguments: Record<string, never>; reponse: string };
}
export type NomOperation = keyof OperationsPlugins;

async function invokePlugin<O extends NomOperation>(
  operation: O,
  ...args: ArgumentsOptionnels<OperationsPlugins[O]['arguments']>
): Promise<OperationsPlugins[O]['reponse']> {
  return (await pont().invoke(operation, args[0] ?? {})) as OperationsPlugins[O]['reponse'];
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

export interface OptionsMessage {
  title?: string;
  kind?: 'info' | 'warning' | 'error' | 'question';
}
export interface OptionsQuestion extends OptionsMessage {
  okLabel?: string;
  cancelLabel?: string;
}
export interface FiltreFichiers {
  name: string;
  extensions: string[];
}
export interface OptionsOuverture {
  title?: string;
  multiple?: boolean;
  directory?: boolean;
  defaultPath?: string;
  filters?: FiltreFichiers[];
}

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

export function save(options: Omit<OptionsOuverture, 'multiple' | 'directory'> = {}): Promise<string | null> {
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

export interface Taille {
  width: number;
  height: number;
}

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

export type Dossier = 'AppData' | 'AppLocalData' | 'Resource';

/** The absolute path of one of the program's folders (application data, local data, resources). */
export function dossier(quel: Dossier): Promise<string> {
  return invokePlugin('plugin:path|resolve_directory', { directory: quel });
}

export const application = {
  nom: () => invokePlugin('plugin:app|name'),
  version: () => invokePlugin('plugin:app|version'),
  identifiant: () => invokePlugin('plugin:app|identifier'),
};
