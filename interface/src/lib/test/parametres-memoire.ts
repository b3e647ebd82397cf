// An in-memory settings file for tests of the stores: the keys as the host would hold them, every
// operation recorded, and failures injected per operation.
import type { FichierParametres } from '../base/parametres-ui';

export class ParametresMemoire implements FichierParametres {
  readonly valeurs = new Map<string, unknown>();
  readonly enregistre = new Map<string, unknown>();
  readonly journal: string[] = [];
  echecs: { ouvrir?: unknown; get?: unknown; set?: unknown; delete?: unknown; save?: unknown } = {};

  constructor(initiales: Record<string, unknown> = {}) {
    for (const [cle, valeur] of Object.entries(initiales)) {
      this.valeurs.set(cle, valeur);
      this.enregistre.set(cle, valeur);
    }
  }

  async ouvrir(): Promise<FichierParametres> {
    this.journal.push('ouvrir');
    if (this.echecs.ouvrir !== undefined) throw this.echecs.ouvrir;
    return this;
  }
  async get(cle: string): Promise<unknown> {
    this.journal.push(`get ${cle}`);
    if (this.echecs.get !== undefined) throw this.echecs.get;
    return this.valeurs.get(cle);
  }
  async set(cle: string, valeur: unknown): Promise<void> {
    this.journal.push(`set ${cle}=${JSON.stringify(valeur)}`);
    if (this.echecs.set !== undefined) throw this.echecs.set;
    this.valeurs.set(cle, valeur);
  }
  async delete(cle: string): Promise<boolean> {
    this.journal.push(`delete ${cle}`);
    if (this.echecs.delete !== undefined) throw this.echecs.delete;
    return this.valeurs.delete(cle);
  }
  async save(): Promise<void> {
    this.journal.push('save');
    if (this.echecs.save !== undefined) throw this.echecs.save;
    for (const [cle, valeur] of this.valeurs) this.enregistre.set(cle, valeur);
  }
}
