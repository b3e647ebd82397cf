// The goals of the active scene: progress bars following the channel's totals, a hand-typed custom goal
// and the viewer counter box, kept in each scene of the scenes store and saved back into the scene they
// were edited in. The bits total is polled here; the other totals are the community store's.
import { derived, get, writable } from 'svelte/store';
import { invoke } from '../../base/hote';
import { configObjectifsParDefaut, creerObjectif, positionEncartParDefaut, typesObjectifs } from '../../modeles/objectifs/modele';
import type { EtatScenes, Objectif, Objectifs, PositionPourcent, Scene } from '../../modeles/scenes/modele';
import { nombreViewers, subscriptions, totalFollowers, totalSubscriptions } from '../communaute';
import { ouvrirParametres } from '../../base/parametres-ui';
import { flushSauvegardeScenes, onSauvegardeEffectuee, scenesStore } from '../scenes';
import { marquerEnAttente, retirerEnAttente } from '../../base/utilitaires/sauvegardes-en-attente';
import { chargerTokens } from '../twitch';

export type PositionObjectif = PositionPourcent;
export type ConfigObjectifs = Objectifs;
export type { Objectif };

export interface ObjectifDiffuse extends Omit<Objectif, 'valeurManuelle'> {
  valeurCourante: number;
  progression: number;
}

export interface SnapshotObjectifs {
  goals: ObjectifDiffuse[];
  encartViewers: { actif: boolean; position: PositionObjectif | null; valeur: number };
}

export const plateformesObjectifs = [
  { id: 'twitch', nom: 'Twitch', icone: '🎮', couleur: '#9146FF', implante: true },
  { id: 'youtube', nom: 'YouTube', icone: '▶', couleur: '#FF0000', implante: false },
  { id: 'kick', nom: 'Kick', icone: '⚡', couleur: '#53FC18', implante: false },
  { id: 'dlive', nom: 'DLive', icone: '📡', couleur: '#f33a3a', implante: false },
  { id: 'tiktok', nom: 'TikTok', icone: '🎵', couleur: '#25F4EE', implante: false },
] as const;

export const titresObjectifsHerites: Readonly<Record<string, string>> = {
  'follower goal': 'Followers',
  'sub goal': 'Abonnés',
  'gift sub goal': 'Subs Offerts',
  'bits goal': 'Bits',
  'viewer goal': 'Viewers',
  'custom goal': 'Personnalisé',
  'donation goal': 'Dons',
  'charity goal': 'Caritatif',
};

export const DELAI_SAUVEGARDE_OBJECTIFS_MS = 300;
export const PERIODE_BITS_MS = 300000;
export const CLE_CONFIG_GLOBALE = 'objectifs-config';

const configVide = (): ConfigObjectifs => ({ goals: [], encartViewers: { actif: false, position: positionEncartParDefaut() } });

export const objectifsStore = writable<ConfigObjectifs>(configVide());
export const totalBits = writable(0);
export const totalGiftSubs = derived(subscriptions, (l) => l.filter((s) => s.is_gift === true).length);

export { formaterValeurObjectif } from './format';
export { configObjectifsParDefaut, creerObjectif, genererIdObjectif, positionEncartParDefaut, typesObjectifs, type TypeObjectif } from '../../modeles/objectifs/modele';

// ---------------------------------------------------------------------------------------------------
// Values and display.

export interface Totaux {
  totalFollowers?: number | null;
  totalSubscriptions?: number | null;
  totalGiftSubs?: number | null;
  totalBits?: number | null;
  nombreViewers?: number | null;
}

export function calculerValeurCourante(goal: Pick<Objectif, 'type'> & { valeurManuelle?: number }, totaux: Totaux): number {
  const valeur = (() => {
    switch (goal.type) {
      case 'follower': return totaux.totalFollowers;
      case 'sub': return totaux.totalSubscriptions;
      case 'gift_sub': return totaux.totalGiftSubs;
      case 'bits': return totaux.totalBits;
      case 'viewer': return totaux.nombreViewers;
      case 'custom': return goal.valeurManuelle;
      default: return 0;
    }
  })();
  return valeur ?? 0;
}

export function calculerProgression(valeur: number, cible: number): number {
  if (!cible || cible <= 0) return 0;
  return Math.min(100, Math.max(0, (valeur / cible) * 100));
}


/** The live totals the goals follow. */
export const totauxObjectifs = derived(
  [totalFollowers, totalSubscriptions, totalGiftSubs, totalBits, nombreViewers],
  ([f, s, g, b, v]): Totaux => ({ totalFollowers: f, totalSubscriptions: s, totalGiftSubs: g, totalBits: b, nombreViewers: v }),
);
/** A target typed in the card: at least 1, and 1 for anything that is not a number or is 0. */
export function cibleDepuisSaisie(texte: string): number {
  const n = Number(texte);
  return texte.trim() !== '' && Number.isFinite(n) && n !== 0 ? Math.max(1, n) : 1;
}

/** A manual value typed in the card: at least 0, and 0 for anything that is not a number. */
export function valeurManuelleDepuisSaisie(texte: string): number {
  const n = Number(texte);
  return texte.trim() !== '' && Number.isFinite(n) ? Math.max(0, n) : 0;
}

export const totauxCourants = (): Totaux => get(totauxObjectifs);

export function snapshotObjectifs(): SnapshotObjectifs {
  const config = get(objectifsStore);
  const totaux = totauxCourants();
  return {
    goals: config.goals.map(({ id, type, titre, cible, unite, actif, couleur, position, valeurManuelle }) => {
      const valeurCourante = calculerValeurCourante({ type, valeurManuelle }, totaux);
      return { id, type, titre, cible, unite, actif, couleur, position, valeurCourante, progression: calculerProgression(valeurCourante, cible) };
    }),
    encartViewers: { actif: config.encartViewers.actif, position: config.encartViewers.position, valeur: totaux.nombreViewers ?? 0 },
  };
}

// ---------------------------------------------------------------------------------------------------
// Saving into the scene the change was made in.

let chargement = false;
let minuterieSauvegarde: ReturnType<typeof setTimeout> | null = null;
/** The scene the pending save belongs to: a change is never written into another one. */
let sceneEnAttente: string | null = null;

function ecrireDansScene(sceneId: string, config: ConfigObjectifs): void {
  try {
    scenesStore.update((e: EtatScenes) => ({
      ...e,
      scenes: e.scenes.map((s) => (s.id === sceneId ? { ...s, objectifs: structuredClone(config) as Objectifs } : s)),
      version: e.version + 1,
    }));
  } catch {
    // A save that fails is dropped: the goals stay in memory.
  }
}

/** Writes a pending change now, into its own scene. */
export function flushSauvegardeObjectifs(): void {
  retirerEnAttente(flushSauvegardeObjectifs);
  if (minuterieSauvegarde === null || sceneEnAttente === null) return;
  clearTimeout(minuterieSauvegarde);
  minuterieSauvegarde = null;
  const id = sceneEnAttente;
  sceneEnAttente = null;
  ecrireDansScene(id, get(objectifsStore));
}

function planifierSauvegarde(): void {
  if (chargement) return;
  if (minuterieSauvegarde === null) sceneEnAttente = get(scenesStore).sceneActiveId;
  else clearTimeout(minuterieSauvegarde);
  minuterieSauvegarde = setTimeout(() => flushSauvegardeObjectifs(), DELAI_SAUVEGARDE_OBJECTIFS_MS);
  // Written into the scene at the close too; the scenes then save it in their turn.
  marquerEnAttente(flushSauvegardeObjectifs, flushSauvegardeObjectifs);
}

function changer(operation: (c: ConfigObjectifs) => ConfigObjectifs): void {
  objectifsStore.update(operation);
  planifierSauvegarde();
}

const avecGoal = (id: string, f: (g: Objectif) => Objectif) => (c: ConfigObjectifs) => ({
  ...c,
  goals: c.goals.map((g) => (g.id === id ? f(g) : g)),
});

export const ajouterObjectif = (goal: Objectif) => changer((c) => ({ ...c, goals: [...c.goals, goal] }));
export const supprimerObjectif = (id: string) => changer((c) => ({ ...c, goals: c.goals.filter((g) => g.id !== id) }));
export const mettreAJourObjectif = (id: string, champs: Partial<Objectif>) => changer(avecGoal(id, (g) => ({ ...g, ...champs })));
export const mettreAJourPositionObjectif = (id: string, champs: Partial<PositionObjectif>) =>
  changer(avecGoal(id, (g) => ({ ...g, position: { ...g.position, ...champs } })));
export const basculerObjectif = (id: string) => changer(avecGoal(id, (g) => ({ ...g, actif: !g.actif })));
export const basculerEncartViewers = () => changer((c) => ({ ...c, encartViewers: { ...c.encartViewers, actif: !c.encartViewers.actif } }));
export const mettreAJourPositionEncartViewers = (champs: Partial<PositionObjectif>) =>
  changer((c) => ({ ...c, encartViewers: { ...c.encartViewers, position: { ...c.encartViewers.position, ...champs } } }));

export function activerTousObjectifs(encart = true): void {
  changer((c) => {
    const goals = c.goals.map((g) => ({ ...g, actif: true }));
    for (const t of typesObjectifs) {
      if (t.implante && !goals.some((g) => g.type === t.id)) goals.push(creerObjectif(t.id, goals.length));
    }
    return { goals, encartViewers: encart ? { ...c.encartViewers, actif: true } : c.encartViewers };
  });
}

export function desactiverTousObjectifs(encart = true): void {
  changer((c) => ({
    goals: c.goals.map((g) => ({ ...g, actif: false })),
    encartViewers: encart ? { ...c.encartViewers, actif: false } : c.encartViewers,
  }));
}

// ---------------------------------------------------------------------------------------------------
// Loading from a scene, and the one-time move of the old global goals into the scenes.

type Objet = Record<string, unknown>;
const estObjet = (v: unknown): v is Objet => v !== null && typeof v === 'object' && !Array.isArray(v);

export function titreModernise(titre: unknown): string | null {
  if (typeof titre !== 'string') return null;
  return titresObjectifsHerites[titre.trim().toLowerCase()] ?? null;
}

function encartDepuis(stocke: unknown): ConfigObjectifs['encartViewers'] {
  const encart = { actif: false, position: positionEncartParDefaut() };
  if (!estObjet(stocke)) return encart;
  return {
    ...encart,
    ...stocke,
    actif: typeof stocke.actif === 'boolean' ? stocke.actif : false,
    position: estObjet(stocke.position) ? (stocke.position as unknown as PositionObjectif) : encart.position,
  };
}

export function chargerObjectifsDepuisScene(scene: Scene | null): void {
  // A change still waiting belongs to the scene shown until now.
  flushSauvegardeObjectifs();
  chargement = true;
  try {
    const stocke = scene?.objectifs;
    if (!scene || !estObjet(stocke)) {
      objectifsStore.set(configObjectifsParDefaut());
      return;
    }
    let renomme = false;
    const goals = (Array.isArray(stocke.goals) ? stocke.goals : []).map((g: Objectif) => {
      const titre = titreModernise(g?.titre);
      if (titre === null || titre === g.titre) return g;
      renomme = true;
      return { ...g, titre };
    });
    objectifsStore.set({ goals, encartViewers: encartDepuis(stocke.encartViewers) });
    if (renomme) {
      scenesStore.update((e) => ({
        ...e,
        scenes: e.scenes.map((s) => (s.id === scene.id && s.objectifs ? { ...s, objectifs: { ...s.objectifs, goals } as Objectifs } : s)),
      }));
    }
  } finally {
    chargement = false;
  }
}

/**
 * Moves goals kept by an older version outside the scenes into every scene. Run once the saved scenes are
 * loaded; the old key goes only once the scenes holding the goals were written to the file, so an
 * interrupted start runs it again instead of losing them.
 */
export async function migrerConfigGlobaleVersScenes(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    const stocke = await fichier.get(CLE_CONFIG_GLOBALE);
    if (!estObjet(stocke) || !Array.isArray(stocke.goals) || stocke.goals.length === 0) return;
    const config = { goals: stocke.goals as Objectif[], encartViewers: encartDepuis(stocke.encartViewers) };
    if (estObjet(stocke.encartViewers) && estObjet(stocke.encartViewers.position)) {
      config.encartViewers.position = { ...positionEncartParDefaut(), ...(stocke.encartViewers.position as Partial<PositionObjectif>) };
    }
    let sauve = false;
    const retirer = onSauvegardeEffectuee(() => (sauve = true));
    try {
      scenesStore.update((e) => ({
        ...e,
        scenes: e.scenes.map((s) => ({ ...s, objectifs: structuredClone(config) as Objectifs })),
        version: e.version + 1,
      }));
      await flushSauvegardeScenes();
    } finally {
      retirer();
    }
    if (!sauve) throw new Error('scènes non enregistrées, clé conservée');
    await fichier.delete(CLE_CONFIG_GLOBALE);
    await fichier.save();
    console.info('[Objectifs] Config globale migrée vers toutes les scènes');
  } catch (erreur) {
    console.warn('[Objectifs] Migration config globale échouée :', erreur);
  }
}

// ---------------------------------------------------------------------------------------------------
// Bits: the total of the 100 best entries of the channel's all-time leaderboard.

let minuterieBits: ReturnType<typeof setInterval> | null = null;

export async function chargerBitsGoal(): Promise<void> {
  try {
    const tokens = await chargerTokens();
    if (!tokens?.access_token) return;
    const resultat = await invoke('twitch_get_bits_leaderboard', {
      accessToken: tokens.access_token,
      period: 'all',
      count: 100,
    });
    if (resultat?.total_bits !== undefined && resultat.total_bits !== null) totalBits.set(resultat.total_bits);
  } catch (erreur) {
    console.warn('[Objectifs] Chargement bits leaderboard échoué :', erreur);
  }
}

export function demarrerPollingBits(): void {
  void chargerBitsGoal();
  arreterPollingBits();
  minuterieBits = setInterval(() => void chargerBitsGoal(), PERIODE_BITS_MS);
}

export function arreterPollingBits(): void {
  if (minuterieBits !== null) clearInterval(minuterieBits);
  minuterieBits = null;
}
