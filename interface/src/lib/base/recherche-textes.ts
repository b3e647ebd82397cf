// Lookup of an interface text by dotted key in the French or English table. Each part of the page (a
// feature, a folder of views…) keeps its own texts in both languages; the page's entry installs them all
// at start (`installerTextes`), merged into one table per language, each top-level group from one part.

export const LANGUES = ['fr', 'en'] as const;
export type Langue = (typeof LANGUES)[number];
export const LANGUE_DEFAUT: Langue = 'en';

/** The one key whose value is a list (the weekday abbreviations, Monday first). */
export const CLE_JOURS_SEMAINE = 'miniCalendrier.joursSemaine';

export type Parametres = Readonly<Record<string, unknown>>;

export interface Groupe {
  readonly [nom: string]: Noeud;
}
type Noeud = string | readonly string[] | Groupe;

/** One part's texts: the French table and the English one, of the same shape. */
export interface TextesPartie {
  readonly fr: Groupe;
  readonly en: Groupe;
}

/** The parts' tables merged, one per language. Two parts giving the same top-level group is a fault
 * of the page, said at once rather than one part's texts silently hiding the other's. */
export function fusionnerTextes(parties: readonly TextesPartie[]): Readonly<Record<Langue, Groupe>> {
  const tables: Record<Langue, Record<string, Noeud>> = { fr: {}, en: {} };
  for (const partie of parties) {
    for (const langue of LANGUES) {
      for (const [groupe, noeud] of Object.entries(partie[langue])) {
        if (Object.hasOwn(tables[langue], groupe)) throw new Error(`Textes : le groupe « ${groupe} » est donné deux fois`);
        tables[langue][groupe] = noeud;
      }
    }
  }
  return tables;
}

// The installed tables belong to the document, not to one copy of this module: tests that load the page's
// modules afresh between cases still read the texts installed before the first case.
const CLE_TABLES = Symbol.for('qiv.textes');
const porteur = globalThis as { [CLE_TABLES]?: Readonly<Record<Langue, Groupe>> };
const tables = (): Readonly<Record<Langue, Groupe>> => porteur[CLE_TABLES] ?? { fr: {}, en: {} };

/** Gives the lookup every part's texts; until then every key reads as itself. */
export function installerTextes(parties: readonly TextesPartie[]): void {
  porteur[CLE_TABLES] = fusionnerTextes(parties);
}

export function estLangue(valeur: unknown): valeur is Langue {
  return typeof valeur === 'string' && (LANGUES as readonly string[]).includes(valeur);
}

function estGroupe(noeud: Noeud): noeud is Groupe {
  return typeof noeud === 'object' && !Array.isArray(noeud);
}

/** Walks the table by segment; undefined at the first segment that cannot be followed. Only the
 * table's own entries count, so "toString" or "__proto__" are unknown keys like any other. */
function parcourir(table: Groupe, segments: readonly string[]): Noeud | undefined {
  let noeud: Noeud = table;
  for (const segment of segments) {
    if (!estGroupe(noeud) || !Object.hasOwn(noeud, segment)) return undefined;
    noeud = noeud[segment];
  }
  return noeud;
}

/** Replaces, in one pass over the stored text, each {name} found in the parameters; a value that
 * itself holds braces is inserted as it is, and a name without a value keeps its braces. */
export function remplacerParametres(texte: string, parametres: Parametres): string {
  return texte.replace(/\{(\w+)\}/g, (marque, nom: string) => {
    const valeur = Object.hasOwn(parametres, nom) ? parametres[nom] : undefined;
    return valeur === undefined ? marque : String(valeur);
  });
}

export function rechercherTexte(
  langue: string,
  cle: string,
  parametres?: Parametres,
): string | readonly string[] {
  const segments = cle.split('.');
  const installees = tables();
  const table = estLangue(langue) ? installees[langue] : installees[LANGUE_DEFAUT];
  const noeud = parcourir(table, segments) ?? parcourir(installees[LANGUE_DEFAUT], segments);
  if (noeud === undefined || estGroupe(noeud)) return cle;
  if (typeof noeud !== 'string') return noeud;
  return parametres ? remplacerParametres(noeud, parametres) : noeud;
}

/** The lookup bound to one language, as components and `traduire` use it. */
export interface Traduction {
  (cle: typeof CLE_JOURS_SEMAINE, parametres?: Parametres): readonly string[];
  (cle: string, parametres?: Parametres): string;
}

export function traductionPour(langue: string): Traduction {
  return ((cle: string, parametres?: Parametres) => rechercherTexte(langue, cle, parametres)) as Traduction;
}
