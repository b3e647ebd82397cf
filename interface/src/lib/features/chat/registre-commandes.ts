// The chat commands viewers can type ("!" and a word): who may run each, whether the streamer switched it
// off, and the answer its handler gives back to the chat.
import { get, writable } from 'svelte/store';
import { lireParametre, enregistrerParametre } from '../../base/parametres-ui';

export type RoleRequis = 'tout' | 'broadcaster' | 'mod' | 'vip' | 'sub';

export interface AuteurCommande {
  login: string;
  userId: string;
  estBroadcaster: boolean;
  estMod: boolean;
  estVip: boolean;
  estSub: boolean;
}

export type HandlerCommande = (args: string[], auteur: AuteurCommande) => Promise<string | null> | string | null;

export interface OptionsCommande {
  description?: string;
  alias?: string[];
  actif?: boolean;
  handler: HandlerCommande;
  requisRole?: RoleRequis | string;
}

export interface CommandeEnregistree {
  nom: string;
  description: string;
  alias: string[];
  actif: boolean;
  handler: HandlerCommande;
  requisRole: string;
}

export interface CommandeListee {
  nom: string;
  description: string;
  alias: string[];
  actif: boolean;
  requisRole: string;
}

export const CLE_ETAT_COMMANDES = 'commandes-chat';

const table = new Map<string, CommandeEnregistree>();
export const listeCommandes = writable<CommandeListee[]>([]);
export const etatCommandes = writable<Record<string, boolean>>({});

function reconstruireListe(): void {
  const vus = new Set<string>();
  const liste: CommandeListee[] = [];
  for (const c of table.values()) {
    if (vus.has(c.nom)) continue;
    vus.add(c.nom);
    liste.push({ nom: c.nom, description: c.description, alias: c.alias, actif: c.actif, requisRole: c.requisRole || 'tout' });
  }
  listeCommandes.set(liste);
}

export function enregistrerCommande(nom: string, options: OptionsCommande): void {
  if (typeof nom !== 'string' || !nom.startsWith('!')) {
    console.warn(`[Commandes] La commande "${nom}" doit commencer par "!" — ignorée`);
    return;
  }
  const record: CommandeEnregistree = {
    nom,
    description: options.description ?? '',
    alias: options.alias ?? [],
    actif: options.actif !== false,
    handler: options.handler,
    requisRole: options.requisRole ?? 'tout',
  };
  table.set(nom, record);
  for (const a of record.alias) if (typeof a === 'string' && a.startsWith('!')) table.set(a, record);
  reconstruireListe();
}

/** Whether a name is taken by a registered command or alias (viewer commands may not reuse them). */
export function motEnregistre(mot: string): CommandeEnregistree | null {
  return table.get(mot) ?? null;
}

// Words switched off for this page's life only, left out of the saved map.
const nonSauves = new Set<string>();
let chargement: Promise<void> | null = null;

async function sauvegarderEtat(): Promise<void> {
  // A save before the stored states are read would write over them.
  await chargement;
  const etat = Object.fromEntries(Object.entries(get(etatCommandes)).filter(([mot]) => !nonSauves.has(mot)));
  try {
    await enregistrerParametre(CLE_ETAT_COMMANDES, etat);
  } catch (erreur) {
    console.warn('[Commandes] Persistance état échouée :', erreur);
  }
}

export async function activerCommande(nom: string, actif: boolean): Promise<void> {
  nonSauves.delete(nom);
  etatCommandes.update((e) => ({ ...e, [nom]: actif }));
  await sauvegarderEtat();
  reconstruireListe();
}

/**
 * Switches off a word (a viewer command's old name or alias) for this page's life without writing it down:
 * a saved "off" would silence a command created later under the same word.
 */
export function desactiverMotSansSauver(nom: string): void {
  nonSauves.add(nom);
  etatCommandes.update((e) => ({ ...e, [nom]: false }));
}

export function chargerEtatCommandes(): Promise<void> {
  chargement = (async () => {
    try {
      const valeur = await lireParametre(CLE_ETAT_COMMANDES);
      // States set while the file was being read are newer than the stored ones.
      if (valeur && typeof valeur === 'object' && !Array.isArray(valeur)) {
        etatCommandes.update((e) => ({ ...(valeur as Record<string, boolean>), ...e }));
      }
    } catch (erreur) {
      console.warn('[Commandes] Chargement état échoué :', erreur);
    }
  })();
  return chargement;
}

function estActive(c: CommandeEnregistree): boolean {
  const etat = get(etatCommandes);
  return Object.hasOwn(etat, c.nom) ? etat[c.nom] !== false : c.actif;
}

export function roleSuffit(requis: string | undefined, a: AuteurCommande): boolean {
  switch (requis) {
    case 'broadcaster':
      return a.estBroadcaster;
    case 'mod':
      return a.estMod || a.estBroadcaster;
    case 'vip':
      return a.estVip || a.estMod || a.estBroadcaster;
    case 'sub':
      return a.estSub || a.estVip || a.estMod || a.estBroadcaster;
    default:
      return true;
  }
}

export async function traiterCommande(texte: string, auteur: AuteurCommande): Promise<string | null> {
  if (!texte || !texte.startsWith('!')) return null;
  const mots = texte.trim().split(/\s+/);
  const mot = mots[0]!.toLowerCase();
  const args = mots.slice(1);
  const c = table.get(mot);
  if (!c || !estActive(c) || !roleSuffit(c.requisRole, auteur)) return null;
  try {
    return await c.handler(args, auteur);
  } catch (erreur) {
    console.error(`[Commandes] Erreur handler ${mot} :`, erreur);
    return `Erreur sur la commande ${mot}.`;
  }
}

export function listerCommandes(): CommandeListee[] {
  return get(listeCommandes);
}

/** Empties the table and the states; tests start from a fresh page. */
export function reinitialiserRegistre(): void {
  table.clear();
  nonSauves.clear();
  chargement = null;
  etatCommandes.set({});
  listeCommandes.set([]);
}
