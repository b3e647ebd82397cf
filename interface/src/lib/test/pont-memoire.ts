// A bridge as the host injects it, for tests: every call recorded, answers from handlers per command
// (a value, or a function of the arguments; an Error rejects with its message like the host's texts),
// listeners kept so a test can deliver core events.
import type { EvenementHote } from '../hote';

export type Reponse = unknown | ((args: Record<string, unknown>) => unknown);

export interface Appel {
  cmd: string;
  args: Record<string, unknown>;
}

export class PontMemoire {
  readonly appels: Appel[] = [];
  private readonly ecouteurs = new Map<string, Set<(e: EvenementHote) => void>>();

  constructor(public reponses: Record<string, Reponse> = {}) {}

  invoke(cmd: string, args: Record<string, unknown> = {}): Promise<unknown> {
    this.appels.push({ cmd, args });
    if (!(cmd in this.reponses)) return Promise.resolve(null);
    try {
      const r = this.reponses[cmd];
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

  /** Delivers a core event to the page's listeners. */
  recevoir(nom: string, payload: unknown): void {
    for (const f of [...(this.ecouteurs.get(nom) ?? [])]) f({ event: nom, payload });
  }

  nombreEcouteurs(nom: string): number {
    return this.ecouteurs.get(nom)?.size ?? 0;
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
  type Args = Record<string, unknown>;
  const reponses: Record<string, Reponse> = {
    'plugin:store|load': null,
    'plugin:store|get': (a: Args) => [memoire.get(a.key as string) ?? null, memoire.has(a.key as string)],
    'plugin:store|set': (a: Args) => void memoire.set(a.key as string, a.value),
    'plugin:store|has': (a: Args) => memoire.has(a.key as string),
    'plugin:store|delete': (a: Args) => memoire.delete(a.key as string),
    'plugin:store|save': () => {
      enregistre.clear();
      for (const [c, v] of memoire) enregistre.set(c, v);
      return null;
    },
  };
  return { memoire, enregistre, reponses };
}
