// The host's encrypted vault and the core's two vault commands, in memory, for tests of the Twitch store:
// files on "disk" by path, each sealed with its password (another password fails with "BadFileKey", as
// the host does), the copies the host keeps open, and failures injected per plugin operation. The reset
// moves the file aside as the core does; a keyring without the password refuses to make one while a
// vault exists.
import type { Reponses } from './pont-memoire';

type Clients = Map<string, Map<string, number[]>>;

interface Fichier {
  motDePasse: string;
  clients: Clients;
}

const copie = (clients: Clients): Clients => new Map([...clients].map(([n, r]) => [n, new Map(r)]));

export class CoffreMemoire {
  static readonly DOSSIER = '/donnees';
  static readonly CHEMIN = `${CoffreMemoire.DOSSIER}/twitch.hold`;

  readonly fichiers = new Map<string, Fichier>();
  private readonly ouverts = new Map<string, Fichier>();
  /** The password the core hands out. */
  motDePasse = 'Q0xFLUNPRkZSRS1URVNULTAwMDAwMDAwMDAwMDAwMDA=';
  /** Operation ("save", "remove_store_record"…) → the error text it fails with. */
  echecs: Record<string, string> = {};
  reinitialisations = 0;
  /** The keyring has no password: the core makes none while the vault file exists. */
  cleAbsente = false;
  /** The reason the core gives when the password does not open the file. */
  raisonIllisible = 'mot de passe incorrect ou fichier altéré';

  /** A file sealed with `motDePasse` (another password gives "BadFileKey"), holding the tokens record. */
  deposerTokens(tokens: unknown, motDePasse = this.motDePasse): void {
    const octets = [...new TextEncoder().encode(JSON.stringify(tokens))];
    this.fichiers.set(CoffreMemoire.CHEMIN, { motDePasse, clients: new Map([['twitch_client', new Map([['tokens', octets]])]]) });
  }

  /** The tokens record's text as saved on disk, or null. */
  texteTokens(): string | null {
    const octets = this.fichiers.get(CoffreMemoire.CHEMIN)?.clients.get('twitch_client')?.get('tokens');
    return octets ? new TextDecoder().decode(Uint8Array.from(octets)) : null;
  }

  reponses(): Reponses {
    const echouer = (operation: string) => (this.echecs[operation] ? new Error(this.echecs[operation]) : null);
    const ouvert = (a: { snapshotPath: string }) => {
      const f = this.ouverts.get(a.snapshotPath);
      if (!f) throw new Error(`Coffre non initialisé : ${a.snapshotPath}`);
      return f;
    };
    const client = (a: { snapshotPath: string; client: string }) => {
      const c = ouvert(a).clients.get(a.client);
      if (!c) throw new Error(`Client introuvable dans le coffre : ${a.client}`);
      return c;
    };
    const operation =
      <A, R>(nom: string, faire: (a: A) => R | Error) =>
      (a: A): R | Error =>
        echouer(nom) ?? faire(a);
    return {
      twitch_obtenir_cle_coffre: () => {
        if (!this.cleAbsente) return this.motDePasse;
        if (this.fichiers.has(CoffreMemoire.CHEMIN)) {
          return new Error(`Clé du coffre absente du trousseau (CleCoffreAbsente) : ${CoffreMemoire.CHEMIN}`);
        }
        this.cleAbsente = false;
        this.motDePasse = 'Tk9VVkVMTEUtQ0xFLURVLUNPRkZSRS0wMDAwMDAwMDA=';
        return this.motDePasse;
      },
      twitch_reinitialiser_stronghold: () => {
        const fichier = this.fichiers.get(CoffreMemoire.CHEMIN);
        if (!fichier) return null;
        this.reinitialisations += 1;
        const garde = `${CoffreMemoire.CHEMIN}.illisible-${this.reinitialisations}`;
        this.fichiers.set(garde, fichier);
        this.fichiers.delete(CoffreMemoire.CHEMIN);
        return garde;
      },
      'plugin:path|resolve_directory': CoffreMemoire.DOSSIER,
      'plugin:coffre|initialize': operation('initialize', (a: { snapshotPath: string; password: string }) => {
        const chemin = a.snapshotPath;
        const fichier = this.fichiers.get(chemin);
        if (fichier && fichier.motDePasse !== a.password) {
          return new Error(`Coffre illisible (BadFileKey) : ${this.raisonIllisible}`);
        }
        this.ouverts.set(chemin, { motDePasse: a.password, clients: fichier ? copie(fichier.clients) : new Map() });
        return null;
      }),
      'plugin:coffre|load_client': operation('load_client', (a: { snapshotPath: string; client: string }) => (client(a), null)),
      'plugin:coffre|create_client': operation('create_client', (a: { snapshotPath: string; client: string }) => {
        const f = ouvert(a);
        if (!f.clients.has(a.client)) f.clients.set(a.client, new Map());
        return null;
      }),
      'plugin:coffre|get_store_record': operation(
        'get_store_record',
        (a: { snapshotPath: string; client: string; key: string }) => client(a).get(a.key) ?? null,
      ),
      'plugin:coffre|save_store_record': operation(
        'save_store_record',
        (a: { snapshotPath: string; client: string; key: string; value: number[] }) => {
          client(a).set(a.key, [...a.value]);
          return null;
        },
      ),
      'plugin:coffre|remove_store_record': operation(
        'remove_store_record',
        (a: { snapshotPath: string; client: string; key: string }) => {
          const c = client(a);
          const ancien = c.get(a.key) ?? null;
          c.delete(a.key);
          return ancien;
        },
      ),
      'plugin:coffre|save': operation('save', (a: { snapshotPath: string }) => {
        const f = ouvert(a);
        this.fichiers.set(a.snapshotPath, { motDePasse: f.motDePasse, clients: copie(f.clients) });
        return null;
      }),
    };
  }
}
