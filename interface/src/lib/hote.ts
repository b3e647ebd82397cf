/**
 * The only way the page reaches the native host. Every command of the core, every plugin operation and
 * every event goes through this module, so tests replace it (or the bridge object it reads) whole.
 *
 * Underneath, the host injects `window.__QIV__` into the program's own pages (served by the qiv
 * scheme): `invoke(cmd, args)` resolves with the command's JSON value or rejects with its error text
 * (a string), and `ecouter(nom, fonction)` registers a listener of the events the core and the other
 * windows send. Pages served from elsewhere (the broadcast window) have no bridge: calls reject.
 *
 * Plugin operations are named "plugin:<plugin>|<operation>"; the host refuses those the calling window
 * is not granted with "Command <name> not allowed by ACL".
 */

/** An event as listeners receive it. */
export interface EvenementHote<T = unknown> {
  event: string;
  payload: T;
}

/** Removes a listener. Calling it twice is harmless. */
export type Desabonnement = () => void;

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

/** Calls a command of the core (or a plugin operation). Rejects with the error text. */
export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  return (await pont().invoke(cmd, args)) as T;
}

/** Listens to a named event ("obs:connexion"…); returns the function that stops listening. */
export function listen<T = unknown>(event: string, handler: (evenement: EvenementHote<T>) => void): Desabonnement {
  let actif = true;
  const retirer = pont().ecouter(event, (e) => handler(e as EvenementHote<T>));
  return () => {
    if (!actif) return;
    actif = false;
    retirer();
  };
}

/** Sends an event to the pages of every window of the program (this one included). */
export function emit(event: string, payload?: unknown): Promise<void> {
  return invoke('plugin:event|emit', { event, payload: payload ?? null });
}

/** Sends an event to the page of one window, by label ("main", "diffusion"). */
export function emitTo(target: string, event: string, payload?: unknown): Promise<void> {
  return invoke('plugin:event|emit_to', { target, event, payload: payload ?? null });
}

/**
 * Files dragged from the desktop onto this window. The page's own drop handlers never receive files;
 * they come here instead: "enter" (with the paths), "over" (position only changes), "drop" (the paths
 * and where they were dropped) and "leave". Positions are in physical pixels of the view.
 */
export interface EvenementGlisser {
  type: 'enter' | 'over' | 'drop' | 'leave';
  paths: string[];
  position: { x: number; y: number } | null;
}

export function ecouterGlisserDeposer(handler: (evenement: EvenementGlisser) => void): Desabonnement {
  return listen<EvenementGlisser>('hote:glisser-deposer', (e) => handler(e.payload));
}

// ---------------------------------------------------------------------------------------------------
// Settings store: JSON key-value files of the application data folder ("qiv-config.dat"). The host keeps
// one copy per path shared by every caller; nothing is written until `save`, which replaces the file
// atomically.

export class Magasin {
  private constructor(readonly chemin: string) {}

  /** Opens (or joins the already open copy of) the store at `chemin`, relative to the data folder. */
  static async charger(chemin: string): Promise<Magasin> {
    await invoke('plugin:store|load', { path: chemin });
    return new Magasin(chemin);
  }

  private op<T>(operation: string, args: Record<string, unknown> = {}): Promise<T> {
    return invoke<T>(`plugin:store|${operation}`, { path: this.chemin, ...args });
  }

  /** The value of `cle`, or undefined when absent. */
  async get<T = unknown>(cle: string): Promise<T | undefined> {
    const [valeur, existe] = await this.op<[T, boolean]>('get', { key: cle });
    return existe ? valeur : undefined;
  }
  set(cle: string, valeur: unknown): Promise<void> {
    return this.op('set', { key: cle, value: valeur });
  }
  has(cle: string): Promise<boolean> {
    return this.op('has', { key: cle });
  }
  delete(cle: string): Promise<boolean> {
    return this.op('delete', { key: cle });
  }
  clear(): Promise<void> {
    return this.op('clear');
  }
  reset(): Promise<void> {
    return this.op('reset');
  }
  keys(): Promise<string[]> {
    return this.op('keys');
  }
  values<T = unknown>(): Promise<T[]> {
    return this.op('values');
  }
  entries<T = unknown>(): Promise<[string, T][]> {
    return this.op('entries');
  }
  length(): Promise<number> {
    return this.op('length');
  }
  /** Reads the file again, dropping unsaved changes. */
  reload(): Promise<void> {
    return this.op('reload');
  }
  /** Writes the whole store to its file. */
  save(): Promise<void> {
    return this.op('save');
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
  await invoke('plugin:dialog|message', { message: texte, buttons: 'ok', ...options });
}

/** Yes / No question; true for yes. */
export function ask(texte: string, options: OptionsQuestion = {}): Promise<boolean> {
  return invoke('plugin:dialog|message', { message: texte, buttons: 'yesNo', ...options });
}

/** OK / Cancel question; true for OK. */
export function confirm(texte: string, options: OptionsQuestion = {}): Promise<boolean> {
  return invoke('plugin:dialog|message', { message: texte, buttons: 'okCancel', ...options });
}

/** The chosen path (a list with `multiple`), or null when cancelled. */
export function open(options: OptionsOuverture = {}): Promise<string | string[] | null> {
  return invoke('plugin:dialog|open', { ...options });
}

export function save(options: Omit<OptionsOuverture, 'multiple' | 'directory'> = {}): Promise<string | null> {
  return invoke('plugin:dialog|save', { ...options });
}

// ---------------------------------------------------------------------------------------------------
// Encrypted vault (our own sealed file format): named clients holding records of bytes. Opening a path
// where no file exists gives an empty vault; a wrong password (or an unreadable file) rejects with a
// text containing "BadFileKey". Records reach the file only on `enregistrer`.

export class Coffre {
  private constructor(readonly chemin: string) {}

  /** `chemin` is absolute and inside the application data folder. */
  static async charger(chemin: string, motDePasse: string): Promise<Coffre> {
    await invoke('plugin:coffre|initialize', { snapshotPath: chemin, password: motDePasse });
    return new Coffre(chemin);
  }

  private op<T>(operation: string, args: Record<string, unknown>): Promise<T> {
    return invoke<T>(`plugin:coffre|${operation}`, { snapshotPath: this.chemin, ...args });
  }

  /** Rejects when the client does not exist. */
  chargerClient(client: string): Promise<void> {
    return this.op('load_client', { client });
  }
  creerClient(client: string): Promise<void> {
    return this.op('create_client', { client });
  }
  async lireEnregistrement(client: string, cle: string): Promise<Uint8Array | null> {
    const octets = await this.op<number[] | null>('get_store_record', { client, key: cle });
    return octets === null ? null : Uint8Array.from(octets);
  }
  ecrireEnregistrement(client: string, cle: string, octets: Uint8Array | number[]): Promise<void> {
    return this.op('save_store_record', { client, key: cle, value: Array.from(octets) });
  }
  /** The removed bytes, or null when there was no such record. */
  async supprimerEnregistrement(client: string, cle: string): Promise<Uint8Array | null> {
    const octets = await this.op<number[] | null>('remove_store_record', { client, key: cle });
    return octets === null ? null : Uint8Array.from(octets);
  }
  enregistrer(): Promise<void> {
    return this.op('save', {});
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
  titre: (label?: string) => invoke<string>('plugin:window|title', label ? { label } : {}),
  tailleInterieure: (label?: string) => invoke<Taille>('plugin:window|inner_size', label ? { label } : {}),
  focaliser: (label?: string) => invoke<void>('plugin:window|set_focus', label ? { label } : {}),
  fermer: (label?: string) => invoke<void>('plugin:window|close', label ? { label } : {}),
  toujoursDevant: (valeur: boolean, label?: string) =>
    invoke<void>('plugin:window|set_always_on_top', { value: valeur, ...(label ? { label } : {}) }),
};

export type Dossier = 'AppData' | 'AppLocalData' | 'Resource';

/** The absolute path of one of the program's folders (application data, local data, resources). */
export function dossier(quel: Dossier): Promise<string> {
  return invoke('plugin:path|resolve_directory', { directory: quel });
}

export const application = {
  nom: () => invoke<string>('plugin:app|name'),
  version: () => invoke<string>('plugin:app|version'),
  identifiant: () => invoke<string>('plugin:app|identifier'),
};
