// The six effects and fifteen palettes of the scene transitions, the records a transition is made of,
// and the lookups with their fallbacks (the first entry of each table).

export interface EffetTransition {
  id: string;
  nom: string;
  dureeMs: number;
  description: string;
}

export interface PaletteTransition {
  id: string;
  nom: string;
  couleurs: readonly [string, string, string];
}

export interface ConfigTransitions {
  effetId: string;
  paletteId: string;
  active: boolean;
  /** "/…" is a file of the page; any other name a file of the media folder. */
  videoNom: string | null;
  videoDureeCoupe: number;
  scanlinesActives: boolean;
}

/** A transition being played: in the dashboard, in the snapshot, on the broadcast page. */
export interface SignalTransition {
  effetId: string;
  paletteId: string;
  idAnim: string;
  timestamp: number;
  dureeMs: number;
  dureeEffetMs: number;
  videoNom: string | null;
  videoDureeCoupe: number | null;
  scanlinesActives: boolean;
}

export const VIDEO_DEFAUT = '/transitions/LOGO_QIV_L.mp4';

export const EFFETS: readonly EffetTransition[] = [
  { id: 'fondu', nom: 'Fondu enchaîné', dureeMs: 600, description: 'Voile coloré qui apparaît puis disparaît en fondu.' },
  { id: 'balayage', nom: 'Balayage latéral', dureeMs: 700, description: "Bande colorée qui balaie l'écran de gauche à droite." },
  { id: 'rideau', nom: 'Rideau', dureeMs: 800, description: "Deux panneaux colorés se referment puis s'ouvrent." },
  { id: 'flash', nom: 'Flash', dureeMs: 400, description: 'Flash coloré bref, style changement de plan.' },
  { id: 'vortex', nom: 'Vortex', dureeMs: 900, description: "Cercle coloré qui s'étend depuis le centre." },
  { id: 'lignes', nom: 'Lignes néon', dureeMs: 650, description: "Lignes verticales colorées qui traversent l'écran." },
];

const p = (id: string, nom: string, c1: string, c2: string, c3: string): PaletteTransition => ({ id, nom, couleurs: [c1, c2, c3] });

export const PALETTES: readonly PaletteTransition[] = [
  p('cyberpunk', 'Cyberpunk', '#00f0ff', '#ff00ff', '#ffffff'),
  p('neon-cyan', 'Néon Cyan', '#67e8f9', '#22d3ee', '#0891b2'),
  p('neon-magenta', 'Néon Magenta', '#f0abfc', '#e879f9', '#c026d3'),
  p('neon-vert', 'Néon Vert', '#86efac', '#4ade80', '#16a34a'),
  p('neon-orange', 'Néon Orange', '#fdba74', '#fb923c', '#ea580c'),
  p('neon-rouge', 'Néon Rouge', '#fca5a5', '#f87171', '#dc2626'),
  p('vapor-rose-cyan', 'Vapor Rose/Cyan', '#ff71ce', '#01cdfe', '#05ffa1'),
  p('violet-jaune', 'Violet/Jaune', '#a78bfa', '#facc15', '#7c3aed'),
  p('or-noir', 'Or sur Noir', '#d4af37', '#1a1a1a', '#f5d76e'),
  p('cuivre-noir', 'Cuivre sur Noir', '#b87333', '#1a1a1a', '#e6a667'),
  p('sakura-rose', 'Sakura Rose', '#fce7f3', '#f9a8d4', '#ec4899'),
  p('automnal', 'Automnal', '#f97316', '#dc2626', '#fbbf24'),
  p('matrix-vert', 'Matrix Vert', '#22c55e', '#16a34a', '#052e16'),
  p('glace-pale', 'Glace Pâle', '#e0f2fe', '#bae6fd', '#7dd3fc'),
  p('qiv-defaut', 'QIV (défaut)', '#67e8f9', '#0ea5e9', '#0891b2'),
];

/** The effect of an id, or the first one ("fondu"). */
export function effetDe(id: unknown): EffetTransition {
  return EFFETS.find((e) => e.id === id) ?? EFFETS[0];
}

/** The palette of an id, or the first one ("cyberpunk"). */
export function paletteDe(id: unknown): PaletteTransition {
  return PALETTES.find((x) => x.id === id) ?? PALETTES[0];
}

export const configParDefaut = (): ConfigTransitions => ({
  effetId: 'fondu',
  paletteId: 'qiv-defaut',
  active: true,
  videoNom: VIDEO_DEFAUT,
  videoDureeCoupe: 4000,
  scanlinesActives: false,
});
