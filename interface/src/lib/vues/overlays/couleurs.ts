// The first-message banner's two colours, taken from the active scene's widget frame so the banner
// matches the frames on stream.
import { personnalisable } from '../../features/cadres';

export interface CouleursCadre {
  primaire: string;
  secondaire: string;
}

export const COULEURS_DEFAUT: CouleursCadre = { primaire: '#818cf8', secondaire: '#a78bfa' };

type Palettes = Record<string, Record<string, [string, string]>>;

export const PALETTES_CADRES: Palettes = {
  arrondis: { defaut: ['#6366f1', '#8b5cf6'] },
  carre: { defaut: ['#6366f1', '#8b5cf6'] },
  automnal: { defaut: ['#DAA520', '#A0522D'] },
  cyberpunk: {
    defaut: ['#00f0ff', '#ff00ff'],
    'vert-magenta': ['#39ff14', '#ff00ff'],
    'orange-cyan': ['#ff8800', '#00f0ff'],
    'violet-cyan': ['#8c4dff', '#00f0ff'],
    'rouge-cyan': ['#ff2244', '#00f0ff'],
  },
  'metal-gear-solid': {
    defaut: ['#d4af37', '#3a3a3a'],
    'argent-bleu': ['#c0c0c0', '#1e3a5f'],
    'noir-rouge': ['#1a1a1a', '#b91c1c'],
    'vert-militaire': ['#4a5d23', '#2d3b15'],
  },
  'mecha-viewport': {
    defaut: ['#22c55e', '#166534'],
    rouge: ['#ef4444', '#7f1d1d'],
    bleu: ['#3b82f6', '#1e3a8a'],
    orange: ['#f97316', '#7c2d12'],
  },
  'pixel-retro': {
    defaut: ['#f97316', '#dc2626'],
    'vert-bleu': ['#22c55e', '#3b82f6'],
    'violet-rose': ['#a855f7', '#ec4899'],
    'cyan-jaune': ['#06b6d4', '#eab308'],
  },
  'naval-tech': {
    defaut: ['#06b6d4', '#0e7490'],
    'vert-sonar': ['#22c55e', '#15803d'],
    ambre: ['#f59e0b', '#92400e'],
    'rouge-alerte': ['#ef4444', '#7f1d1d'],
  },
  biolum: {
    defaut: ['#22c55e', '#15803d'],
    'bleu-abysse': ['#3b82f6', '#1e3a8a'],
    'violet-toxique': ['#a855f7', '#6b21a8'],
    'rouge-champignon': ['#ef4444', '#7f1d1d'],
  },
  megadrive: {
    defaut: ['#dc2626', '#7f1d1d'],
    'bleu-genesis': ['#3b82f6', '#1e3a8a'],
    'vert-nomad': ['#22c55e', '#15803d'],
    violet: ['#a855f7', '#6b21a8'],
  },
  'street-of-rage': {
    defaut: ['#b91c1c', '#1a1a2e'],
    'aube-bleue': ['#3b82f6', '#1e3a8a'],
    'cyber-vert': ['#22c55e', '#15803d'],
    'sunset-orange': ['#f97316', '#7c2d12'],
  },
  story: {
    pink: ['#ec4899', '#be185d'],
    blue: ['#3b82f6', '#1e3a8a'],
    purple: ['#a855f7', '#6b21a8'],
    green: ['#22c55e', '#15803d'],
    orange: ['#f97316', '#7c2d12'],
    yellow: ['#eab308', '#854d0e'],
  },
  'neon-pulse': {
    cyan: ['#06b6d4', '#0e7490'],
    magenta: ['#ec4899', '#be185d'],
    vert: ['#22c55e', '#15803d'],
    orange: ['#f97316', '#7c2d12'],
    rouge: ['#ef4444', '#7f1d1d'],
  },
  hexagon: {
    ambre: ['#f59e0b', '#92400e'],
    azure: ['#3b82f6', '#1e3a8a'],
    emerald: ['#22c55e', '#15803d'],
    violet: ['#a855f7', '#6b21a8'],
    steel: ['#64748b', '#334155'],
  },
  'film-strip': {
    sepia: ['#a78b58', '#6b5634'],
    'noir-classique': ['#1a1a1a', '#404040'],
    'couleur-vive': ['#f97316', '#dc2626'],
  },
  sakura: {
    'rose-pale': ['#fbcfe8', '#f9a8d4'],
    'blanc-pure': ['#f8fafc', '#cbd5e1'],
    crepuscule: ['#a855f7', '#6b21a8'],
  },
  'matrix-rain': {
    'vert-classique': ['#22c55e', '#15803d'],
    'ambre-terminal': ['#f59e0b', '#92400e'],
    'cyan-glitch': ['#06b6d4', '#0e7490'],
  },
  'art-deco-gold': {
    'or-noir': ['#d4af37', '#1a1a1a'],
    'or-ivoire': ['#d4af37', '#f5f5dc'],
    'cuivre-noir': ['#b87333', '#1a1a1a'],
  },
  'vapor-wave': {
    'rose-cyan': ['#ec4899', '#06b6d4'],
    'violet-jaune': ['#a855f7', '#eab308'],
    'bleu-orange': ['#3b82f6', '#f97316'],
  },
  confetti: {
    multicolore: ['#ec4899', '#06b6d4'],
    'pastel-fete': ['#fbcfe8', '#a7f3d0'],
    'or-argent': ['#d4af37', '#c0c0c0'],
  },
  'snow-flake': {
    'glace-pale': ['#e0f2fe', '#7dd3fc'],
    'nuit-polaire': ['#1e3a8a', '#0c1e4d'],
    'aurore-boreale': ['#22c55e', '#a855f7'],
  },
  'thin-line': {
    graphite: ['#374151', '#6b7280'],
    argent: ['#c0c0c0', '#e5e7eb'],
    'blanc-pure': ['#f8fafc', '#cbd5e1'],
  },
  'circuit-board': {
    'vert-pcb': ['#22c55e', '#15803d'],
    'bleu-pcb': ['#3b82f6', '#1e3a8a'],
    'noir-pcb': ['#1a1a1a', '#404040'],
  },
  'dog-tag': {
    acier: ['#94a3b8', '#475569'],
    bronze: ['#b87333', '#6b4226'],
    'noir-mat': ['#1a1a1a', '#404040'],
  },
  'diamond-cut': {
    cristal: ['#e0f2fe', '#7dd3fc'],
    saphir: ['#3b82f6', '#1e3a8a'],
    rubis: ['#ef4444', '#7f1d1d'],
    emeraude: ['#22c55e', '#15803d'],
    amethyste: ['#a855f7', '#6b21a8'],
  },
  'comic-burst': {
    'pop-art': ['#ef4444', '#f97316'],
    'noir-blanc': ['#1a1a1a', '#e5e7eb'],
    'retro-comic': ['#f97316', '#dc2626'],
  },
  'orbit-ring': {
    cosmos: ['#1e3a8a', '#0c1e4d'],
    nebula: ['#a855f7', '#ec4899'],
    'solar-flare': ['#f97316', '#eab308'],
  },
  'tribal-argent': {
    defaut: ['#1a1a1a', '#c0c0c0'],
    or: ['#d4af37', '#1a1a1a'],
    cuivre: ['#b87333', '#1a1a1a'],
    'acier-bleu': ['#64748b', '#1e3a8a'],
  },
  'scorpion-tribal': {
    noir: ['#1a1a1a', '#404040'],
    argent: ['#c0c0c0', '#64748b'],
  },
  'scorpion-rouge': {
    defaut: ['#ef4444', '#1a1a1a'],
    violet: ['#a855f7', '#1a1a1a'],
    'vert-venin': ['#22c55e', '#1a1a1a'],
    'bleu-glace': ['#3b82f6', '#1a1a1a'],
  },
  anniversaire: {
    multicolore: ['#ec4899', '#06b6d4'],
    'rose-pastel': ['#fbcfe8', '#f9a8d4'],
    'bleu-nuit': ['#1e3a8a', '#0c1e4d'],
  },
  'jukebox-neon': {
    'rose-cyan': ['#ec4899', '#06b6d4'],
    'rouge-or': ['#ef4444', '#d4af37'],
    'violet-cyan': ['#a855f7', '#06b6d4'],
  },
};

const HEX6 = /^#[0-9a-fA-F]{6}$/;
export const estHex6 = (c: unknown): c is string => typeof c === 'string' && HEX6.test(c);

/** Each channel times (1 - f), f clamped to 0..1; an invalid colour gives the default primary. */
export function assombrir(couleur: string, facteur: number): string {
  if (!estHex6(couleur)) return COULEURS_DEFAUT.primaire;
  const f = typeof facteur === 'number' && !Number.isNaN(facteur) ? Math.min(1, Math.max(0, facteur)) : 0;
  const canal = (i: number) =>
    Math.round(parseInt(couleur.slice(i, i + 2), 16) * (1 - f))
      .toString(16)
      .padStart(2, '0');
  return `#${canal(1)}${canal(3)}${canal(5)}`;
}

/** "r, g, b" of a colour, for the banner's translucent shades. */
export function texteRgb(couleur: string): string {
  if (!estHex6(couleur)) return '129, 140, 248';
  return [1, 3, 5].map((i) => parseInt(couleur.slice(i, i + 2), 16)).join(', ');
}

interface ReglageCadre {
  actif?: boolean;
  style?: string;
  variante?: string | null;
  couleur?: string;
  couleurFin?: string;
}

export function couleursCadre(cadre: ReglageCadre | null | undefined): CouleursCadre {
  if (!cadre || cadre.actif === false) return { ...COULEURS_DEFAUT };
  const style = cadre.style ?? '';
  if (personnalisable(style) && estHex6(cadre.couleur)) {
    return {
      primaire: cadre.couleur,
      secondaire: estHex6(cadre.couleurFin) ? cadre.couleurFin : assombrir(cadre.couleur, 0.2),
    };
  }
  const palettes = Object.hasOwn(PALETTES_CADRES, style) ? PALETTES_CADRES[style] : undefined;
  if (!palettes) return { ...COULEURS_DEFAUT };
  const variante = cadre.variante || 'defaut';
  const [primaire, secondaire] =
    (Object.hasOwn(palettes, variante) ? palettes[variante] : undefined) ?? palettes.defaut ?? Object.values(palettes)[0];
  return { primaire, secondaire };
}

/** The banner's style variables. */
export function variablesBandeau({ primaire, secondaire }: CouleursCadre): string {
  return [
    `--couleur-primaire: ${primaire}`,
    `--couleur-secondaire: ${secondaire}`,
    `--rgb-primaire: ${texteRgb(primaire)}`,
    `--rgb-secondaire: ${texteRgb(secondaire)}`,
    `--rgb-fond: ${texteRgb(assombrir(primaire, 0.85))}`,
  ].join('; ');
}
