// Texts, places and choices of the planning, presentation, Just Chatting logo and goals overlays.
import type { Widget } from './scenes/modele';

// ---------------------------------------------------------------------------------------------------
// Planning (always in French on stream, whatever the dashboard's language).

export interface EvenementDiffusion {
  titre?: string;
  date?: string;
  heureDebut?: string;
  heureFin?: string;
  categorie?: string;
  image?: string | null;
}

export interface PlanningDiffusion {
  actif?: boolean;
  modeAffichage?: string;
  position?: { x: number; y: number; largeur: number; hauteur: number } | null;
  evenements?: EvenementDiffusion[];
}

const CATEGORIES: Record<string, { couleur: string; emoji: string }> = {
  stream: { couleur: '#22d3ee', emoji: '🎮' },
  event: { couleur: '#a78bfa', emoji: '🎉' },
  collab: { couleur: '#34d399', emoji: '👥' },
  pause: { couleur: '#fbbf24', emoji: '☕' },
  autre: { couleur: '#94a3b8', emoji: '📌' },
};

export function categoriePlanning(categorie: string | undefined): { couleur: string; emoji: string } {
  return (categorie !== undefined && Object.hasOwn(CATEGORIES, categorie) ? CATEGORIES[categorie] : null) ?? CATEGORIES.stream;
}

const JOURS = ['Lundi', 'Mardi', 'Mercredi', 'Jeudi', 'Vendredi', 'Samedi', 'Dimanche'];
const MOIS = ['Janvier', 'Février', 'Mars', 'Avril', 'Mai', 'Juin', 'Juillet', 'Août', 'Septembre', 'Octobre', 'Novembre', 'Décembre'];

/** "Lun 5 Jan" for "2026-01-05", read as local midnight; June and July both give "Jui". */
export function libelleJourPlanning(date: string | undefined): string {
  if (!date) return '';
  const [a, m, j] = date.split('-').map(Number);
  const jour = new Date(a, (m || 1) - 1, j || 1);
  if (Number.isNaN(jour.getTime())) return '';
  return `${JOURS[(jour.getDay() + 6) % 7].slice(0, 3)} ${jour.getDate()} ${MOIS[jour.getMonth()].slice(0, 3)}`;
}

/** The events by date, in the order in which the dates first appear. */
export function groupesParDate(evenements: readonly EvenementDiffusion[]): { date: string; evenements: EvenementDiffusion[] }[] {
  const groupes = new Map<string, EvenementDiffusion[]>();
  for (const e of evenements) {
    const date = e.date ?? '';
    groupes.set(date, [...(groupes.get(date) ?? []), e]);
  }
  return [...groupes].map(([date, liste]) => ({ date, evenements: liste }));
}

export function libelleModePlanning(mode: string | undefined): 'planningOverlay.aujourdhui' | 'planningOverlay.cetteSemaine' | 'planningOverlay.aVenir' {
  if (mode === 'jour') return 'planningOverlay.aujourdhui';
  if (mode === 'semaine') return 'planningOverlay.cetteSemaine';
  return 'planningOverlay.aVenir';
}

// ---------------------------------------------------------------------------------------------------
// Presentation.

export function formaterNombre(n: number | null | undefined): string {
  if (n === null || n === undefined || Number.isNaN(n)) return '—';
  if (n >= 1_000_000) return `${(n / 1_000_000).toFixed(1)}M`;
  if (n >= 1000) return `${(n / 1000).toFixed(1)}K`;
  return String(n);
}

/** The full month name, the day and the year, in the French or the American style. */
export function formaterDateLongue(date: string | number | null | undefined, locale: 'fr-FR' | 'en-US'): string {
  if (date === '' || date === null || date === undefined) return '—';
  const d = new Date(date);
  if (Number.isNaN(d.getTime())) return '—';
  return d.toLocaleDateString(locale, { day: 'numeric', month: 'long', year: 'numeric' });
}

const TIERS: Record<string, string> = { '1000': 'Tier 1', '2000': 'Tier 2', '3000': 'Tier 3' };

export function libelleTier(tier: unknown): string | null {
  return typeof tier === 'string' && Object.hasOwn(TIERS, tier) ? TIERS[tier] : null;
}

export interface ClipPresente {
  id?: string;
  title?: string;
  url?: string;
  [champ: string]: unknown;
}

/** The clip's slug: its id, else the last path segment of its address without the query. */
export function slugClip(clip: ClipPresente | null | undefined): string | null {
  if (!clip) return null;
  if (typeof clip.id === 'string' && clip.id !== '') return clip.id;
  if (typeof clip.url !== 'string') return null;
  const chemin = clip.url.split(/[?#]/)[0].replace(/\/+$/, '');
  const dernier = chemin.slice(chemin.lastIndexOf('/') + 1);
  return dernier || null;
}

/** Whether a new presentation value must restart the clip player: only when it names another clip. */
export function clipChange(avant: ClipPresente | null | undefined, apres: ClipPresente | null | undefined): boolean {
  return slugClip(avant) !== slugClip(apres);
}

// ---------------------------------------------------------------------------------------------------
// Just Chatting logo.

export function boiteLogoJustChatting(widgets: readonly Widget[]): { x: number; y: number; largeur: number; zIndex: number } | null {
  const camera = widgets.find((w) => w.type === 'camera' && w.visible !== false);
  if (!camera) return null;
  return { x: camera.x, y: camera.y - 100, largeur: camera.largeur || 400, zIndex: (camera.zIndex ?? 0) + 1 };
}

// ---------------------------------------------------------------------------------------------------
// Goals.

export interface ObjectifDiffusion {
  id: string;
  type?: string;
  titre?: string;
  cible?: number;
  unite?: string;
  actif?: boolean;
  couleur?: string;
  position?: { x: number; y: number; largeur: number; hauteur: number } | null;
  valeurCourante?: number;
  progression?: number;
}

/** A goal's size in canvas pixels. */
export const tailleObjectif = (p: { largeur: number; hauteur: number }) => ({ largeur: (p.largeur / 100) * 1920, hauteur: (p.hauteur / 100) * 1080 });
