// Chat commands the streamer defines: a viewer types one, a short overlay shows on stream through the
// overlay queue, and the chat may get an answer. The bridge keeps the command registry in line with them.
import { derived, get, writable } from 'svelte/store';
import { soumettreOverlay } from '../../base/file-overlays';
import { commandeAffichee } from '../diffusion';
import { enregistrerParametre, lireParametre } from '../../base/parametres-ui';
import {
  activerCommande,
  type AuteurCommande,
  desactiverMotSansSauver,
  enregistrerCommande,
  MOTS_COMMANDES_INTEGREES,
} from '../chat';

export type TypeCommande = 'texte' | 'video' | 'image' | 'titre';
export type EffetCommande = 'aucun' | 'confettis' | 'etoiles' | 'coeurs' | 'feu' | 'neige';

export interface PermissionsViewer {
  mode: string;
  roles: string[];
  whitelist: string[];
}

export interface CommandeViewer {
  id: string;
  nom: string;
  aliases: string[];
  typeCommande: TypeCommande;
  texte: string;
  media: { type: string; url: string; nom: string } | null;
  son: unknown;
  effet: EffetCommande;
  duree: number;
  cooldown: number;
  reponseChat: string;
  couleurs: { texte: string; fond: string; bordure: string };
  actif: boolean;
  permissions: PermissionsViewer;
  plateformes: string[];
  dateCreation: string;
  dateModification: string;
  executions: number;
}

export const TYPES_COMMANDE = [
  { id: 'texte', nom: 'Texte', icone: '📝' },
  { id: 'video', nom: 'Vidéo', icone: '🎬' },
  { id: 'image', nom: 'Image', icone: '🖼️' },
  { id: 'titre', nom: 'Titre', icone: '📢' },
] as const;

export const EFFETS_COMMANDE = [
  { id: 'aucun', nom: 'Aucun', icone: '❌' },
  { id: 'confettis', nom: 'Confettis', icone: '🎊' },
  { id: 'etoiles', nom: 'Étoiles', icone: '⭐' },
  { id: 'coeurs', nom: 'Cœurs', icone: '❤️' },
  { id: 'feu', nom: 'Feu', icone: '🔥' },
  { id: 'neige', nom: 'Neige', icone: '❄️' },
] as const;

export const CLE_COMMANDES_VIEWER = 'commandes-viewer';

export const commandesViewer = writable<Record<string, CommandeViewer>>({});
export const listeCommandesViewer = derived(commandesViewer, (m) =>
  Object.values(m).sort((a, b) => a.nom.localeCompare(b.nom)),
);
/** The command whose overlay shows, as the broadcast page mirrors it. */
export const commandeEnCours = commandeAffichee;

let horloge: () => number = () => Date.now();
/** Tests drive time. */
export function definirHorlogeCommandes(f: () => number): void {
  horloge = f;
}

export function normaliserNomCommande(v: unknown): string {
  const t = String(v ?? '').trim().toLowerCase();
  return t.startsWith('!') ? t : `!${t}`;
}

function normaliserAliases(aliases: unknown, nom: string): string[] {
  if (!Array.isArray(aliases)) return [];
  return aliases.map(normaliserNomCommande).filter((a) => a !== '!' && a !== nom);
}

/** A word the built-in commands own: a viewer command may take neither as name nor as alias. */
const motIntegre = (mot: string) => MOTS_COMMANDES_INTEGREES.includes(mot);

function trouver(reference: unknown): [string, CommandeViewer] | null {
  if (reference === undefined || reference === null || reference === '') return null;
  const carte = get(commandesViewer);
  const nom = normaliserNomCommande(reference);
  if (carte[nom]) return [nom, carte[nom]];
  for (const [cle, c] of Object.entries(carte)) if (c.id === reference) return [cle, c];
  for (const [cle, c] of Object.entries(carte)) if (c.aliases?.includes(nom)) return [cle, c];
  return null;
}

export function trouverCommandeViewer(reference: unknown): CommandeViewer | null {
  return trouver(reference)?.[1] ?? null;
}

async function sauvegarder(): Promise<void> {
  try {
    await enregistrerParametre(CLE_COMMANDES_VIEWER, get(commandesViewer));
  } catch (erreur) {
    console.warn('[CommandesViewer] Persistance échouée :', erreur);
  }
}

const idCommande = () => `cmd_${horloge()}_${Math.random().toString(36).slice(2, 11)}`;

export async function creerCommandeViewer(donnees: Partial<CommandeViewer> & { nom?: unknown }): Promise<CommandeViewer | null> {
  if (!donnees?.nom) {
    console.warn('[CommandesViewer] Nom requis');
    return null;
  }
  const nom = normaliserNomCommande(donnees.nom);
  if (get(commandesViewer)[nom]) {
    console.warn(`[CommandesViewer] Commande déjà existante : ${nom}`);
    return null;
  }
  const aliases = normaliserAliases(donnees.aliases, nom);
  const pris = [nom, ...aliases].find(motIntegre);
  if (pris) {
    console.warn(`[CommandesViewer] Nom déjà utilisé : ${pris}`);
    return null;
  }
  const maintenant = new Date(horloge()).toISOString();
  const c: CommandeViewer = {
    id: idCommande(),
    nom,
    aliases,
    typeCommande: donnees.typeCommande ?? 'texte',
    texte: donnees.texte ?? '',
    media: donnees.media ?? null,
    son: donnees.son ?? null,
    effet: donnees.effet ?? 'aucun',
    duree: typeof donnees.duree === 'number' ? donnees.duree : 5000,
    cooldown: typeof donnees.cooldown === 'number' ? Math.max(0, donnees.cooldown) : 0,
    reponseChat: typeof donnees.reponseChat === 'string' ? donnees.reponseChat : '',
    couleurs: donnees.couleurs ?? { texte: '#ffffff', fond: '#000000', bordure: '#22c55e' },
    actif: donnees.actif !== false,
    permissions: donnees.permissions ?? { mode: 'all', roles: ['broadcaster', 'mod', 'vip', 'sub'], whitelist: [] },
    plateformes: donnees.plateformes ?? ['twitch', 'kick', 'youtube', 'tiktok'],
    dateCreation: maintenant,
    dateModification: maintenant,
    executions: 0,
  };
  commandesViewer.update((m) => ({ ...m, [nom]: c }));
  await sauvegarder();
  console.log(`[CommandesViewer] Commande créée : ${nom}`);
  return c;
}

const CHAMPS_MODIFIABLES = [
  'typeCommande', 'texte', 'media', 'son', 'effet', 'duree', 'cooldown', 'reponseChat', 'couleurs', 'actif',
  'permissions', 'plateformes', 'aliases',
] as const;

export async function modifierCommandeViewer(reference: unknown, changements: Partial<CommandeViewer> & { nom?: unknown }): Promise<CommandeViewer | null> {
  const trouve = trouver(reference);
  if (!trouve) {
    console.warn(`[CommandesViewer] Commande introuvable : ${String(reference)}`);
    return null;
  }
  const [ancienneCle, ancienne] = trouve;
  const c: CommandeViewer = { ...ancienne };
  const copie = c as unknown as Record<string, unknown>;
  for (const champ of CHAMPS_MODIFIABLES) if (changements[champ] !== undefined) copie[champ] = changements[champ];
  if (changements.nom !== undefined && changements.nom !== ancienneCle) {
    const nom = normaliserNomCommande(changements.nom);
    const autre = get(commandesViewer)[nom];
    if ((autre && autre.id !== c.id) || motIntegre(nom)) {
      console.warn(`[CommandesViewer] Nom déjà utilisé : ${nom}`);
      return null;
    }
    c.nom = nom;
  }
  if (changements.aliases !== undefined) {
    c.aliases = normaliserAliases(changements.aliases, c.nom);
    const pris = c.aliases.find(motIntegre);
    if (pris) {
      console.warn(`[CommandesViewer] Nom déjà utilisé : ${pris}`);
      return null;
    }
  }
  if (changements.cooldown !== undefined) c.cooldown = typeof changements.cooldown === 'number' ? Math.max(0, changements.cooldown) : ancienne.cooldown;
  c.dateModification = new Date(horloge()).toISOString();
  commandesViewer.update((m) => {
    const suite = { ...m };
    if (c.nom !== ancienneCle) delete suite[ancienneCle];
    suite[c.nom] = c;
    return suite;
  });
  await sauvegarder();
  return c;
}

export function activerCommandeViewer(reference: unknown, actif: boolean): Promise<CommandeViewer | null> {
  return modifierCommandeViewer(reference, { actif });
}

export async function supprimerCommandeViewer(reference: unknown): Promise<void> {
  const trouve = trouver(reference);
  if (!trouve) return;
  commandesViewer.update((m) => {
    const suite = { ...m };
    delete suite[trouve[0]];
    return suite;
  });
  await sauvegarder();
  console.log(`[CommandesViewer] Commande supprimée : ${trouve[0]}`);
}

export function verifierPermissionsViewer(auteur: AuteurCommande, commande: CommandeViewer): boolean {
  const p = commande.permissions;
  if (!p || p.mode === 'all') return true;
  if (p.mode === 'whitelist') {
    const login = (auteur.login ?? '').toLowerCase();
    return (p.whitelist ?? []).some((w) => String(w).toLowerCase() === login);
  }
  if (p.mode === 'roles') {
    const roles = p.roles ?? [];
    return (
      (auteur.estBroadcaster && roles.includes('broadcaster')) ||
      (auteur.estMod && roles.includes('mod')) ||
      (auteur.estVip && roles.includes('vip')) ||
      (auteur.estSub && roles.includes('sub'))
    );
  }
  return true;
}

let minuterieAffichage: ReturnType<typeof setTimeout> | null = null;

export function effacerCommandeEnCours(): void {
  if (minuterieAffichage !== null) clearTimeout(minuterieAffichage);
  minuterieAffichage = null;
  commandeEnCours.set(null);
}

export function executerCommandeViewer(commande: CommandeViewer | null, auteur: AuteurCommande): string | null {
  if (!commande || !commande.actif) return null;
  const viewer = auteur.userId || auteur.login || 'inconnu';
  const duree = commande.duree || 5000;
  const resultat = soumettreOverlay({
    type: 'commande',
    cle: `commande:${commande.nom}`,
    userId: viewer,
    cooldownMs: commande.cooldown || 0,
    globalMs: 0,
    dureeMs: duree,
    executer: () => {
      commandeEnCours.set({ commande: { ...commande }, auteur: { ...auteur }, timestamp: horloge() });
      if (minuterieAffichage !== null) clearTimeout(minuterieAffichage);
      minuterieAffichage = setTimeout(() => {
        minuterieAffichage = null;
        commandeEnCours.set(null);
      }, duree);
    },
  });
  const qui = auteur.login || viewer;
  if (!resultat.ok && resultat.raison === 'cooldown') {
    const secondes = Math.ceil(Math.max(resultat.resteMs, resultat.resteGlobalMs) / 1000);
    console.log(`[CommandeViewer] ${commande.nom} refusé pour ${qui} — cooldown ${secondes}s`);
    return commande.reponseChat ? `${commande.reponseChat} (cooldown: ${secondes}s)` : null;
  }
  if (!resultat.ok) {
    console.log(`[CommandeViewer] ${commande.nom} refusé pour ${qui} — file d'overlays pleine`);
    return commande.reponseChat ? `${commande.reponseChat} (file pleine, réessaie plus tard)` : null;
  }
  commandesViewer.update((m) => (m[commande.nom] ? { ...m, [commande.nom]: { ...m[commande.nom]!, executions: m[commande.nom]!.executions + 1 } } : m));
  void sauvegarder();
  return commande.reponseChat || null;
}

export async function chargerCommandesViewer(): Promise<void> {
  try {
    const valeur = await lireParametre(CLE_COMMANDES_VIEWER);
    if (valeur && typeof valeur === 'object' && !Array.isArray(valeur)) {
      commandesViewer.set(valeur as Record<string, CommandeViewer>);
      console.log(`[CommandesViewer] ${Object.keys(valeur).length} commande(s) chargée(s)`);
    }
  } catch (erreur) {
    console.warn('[CommandesViewer] Chargement échoué :', erreur);
  }
}

// Words the bridge registered (names and aliases), for the page's life.
const motsEnregistres = new Set<string>();
const nomsEnregistres = new Set<string>();
let arreterBridge: (() => void) | null = null;

function synchroniser(carte: Record<string, CommandeViewer>): void {
  const aliasVivants = new Set<string>();
  for (const [cle, c] of Object.entries(carte)) {
    for (const a of c.aliases ?? []) aliasVivants.add(a);
    // The state is written at first registration too: a word switched off in an earlier page life (a
    // deleted command, an old name) must answer again once a command takes it.
    if (!nomsEnregistres.has(cle)) {
      const enregistree = c;
      enregistrerCommande(cle, {
        description: `Commande viewer: ${c.typeCommande}`,
        alias: c.aliases ?? [],
        actif: c.actif !== false,
        requisRole: 'tout',
        handler: (_args, auteur) => {
          const actuelle = get(commandesViewer)[cle] ?? enregistree;
          if (!verifierPermissionsViewer(auteur, actuelle)) return null;
          if (!actuelle || actuelle.actif === false) return null;
          return executerCommandeViewer(actuelle, auteur);
        },
      });
      nomsEnregistres.add(cle);
      motsEnregistres.add(cle);
      for (const a of c.aliases ?? []) motsEnregistres.add(a);
    }
    void activerCommande(cle, c.actif !== false).catch(() => undefined);
  }
  // A word no command owns any more stops answering, for this page's life only: a saved "off" would
  // silence a command created later under that word. Aliases follow their command's own state.
  for (const mot of motsEnregistres) {
    if (!(mot in carte) && !aliasVivants.has(mot)) desactiverMotSansSauver(mot);
  }
}

export function demarrerBridgeCommandesViewer(): void {
  if (arreterBridge) return;
  arreterBridge = commandesViewer.subscribe(synchroniser);
  console.log('[BridgeCommandesViewer] Bridge initialisé');
}

export function arreterBridgeCommandesViewer(): void {
  arreterBridge?.();
  arreterBridge = null;
}

/** Forgets the commands and what the bridge registered; tests start from a fresh page. */
export function reinitialiserCommandesViewer(): void {
  arreterBridgeCommandesViewer();
  effacerCommandeEnCours();
  motsEnregistres.clear();
  nomsEnregistres.clear();
  commandesViewer.set({});
}
