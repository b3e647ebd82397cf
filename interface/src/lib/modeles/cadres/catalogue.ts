// The 32 frames in their order, their categories, the style aliases and the gallery's swatch colours.

export interface VarianteCadre {
  id: string;
  nom: string;
}

export interface EntreeCadre {
  id: string;
  nom: string;
  categorie: string;
  variantes: readonly VarianteCadre[] | null;
  /** Only these frames use the two colours of the frame setting. */
  personnalisable: boolean;
}

const v = (texte: string): VarianteCadre[] =>
  texte.split('|').map((paire) => {
    const [id, nom] = paire.split('=');
    return { id, nom };
  });
const e = (id: string, nom: string, categorie: string, variantes: string | null, personnalisable = false): EntreeCadre => ({
  id,
  nom,
  categorie,
  variantes: variantes ? v(variantes) : null,
  personnalisable,
});

export const CATALOGUE_CADRES: readonly EntreeCadre[] = [
  e('arrondis', 'Arrondis', 'minimaliste', null, true),
  e('carre', 'Carré', 'minimaliste', null, true),
  e('cyberpunk', 'Cyberpunk', 'neon', 'defaut=Cyan/Magenta|vert-magenta=Vert/Magenta|orange-cyan=Orange/Cyan|violet-cyan=Violet/Cyan|rouge-cyan=Rouge/Cyan'),
  e('metal-gear-solid', 'Metal Gear Solid', 'tactical', 'defaut=Or/Tactical|argent-bleu=Argent/Bleu|noir-rouge=Noir/Rouge|vert-militaire=Vert Militaire'),
  e('mecha-viewport', 'Mecha Viewport', 'scifi', 'defaut=Vert|rouge=Rouge|bleu=Bleu|orange=Orange'),
  e('pixel-retro', 'Pixel Retro', 'retro-gaming', 'defaut=Orange/Rouge|vert-bleu=Vert/Bleu|violet-rose=Violet/Rose|cyan-jaune=Cyan/Jaune'),
  e('naval-tech', 'Naval Tech', 'scifi', 'defaut=Cyan Sonar|vert-sonar=Vert Sonar|ambre=Ambre|rouge-alerte=Rouge Alerte'),
  e('automnal', 'Automnal', 'nature', 'defaut=Feuilles', true),
  e('biolum', 'Bio-luminescent', 'nature', 'defaut=Vert Néon|bleu-abysse=Bleu Abysse|violet-toxique=Violet Toxique|rouge-champignon=Rouge Champignon'),
  e('megadrive', 'Megadrive', 'retro-gaming', 'defaut=Rouge Sega|bleu-genesis=Bleu Genesis|vert-nomad=Vert Nomad|violet=Violet'),
  e('street-of-rage', 'Street of Rage', 'retro-gaming', 'defaut=Nuit Rouge|aube-bleue=Aube Bleue|cyber-vert=Cyber Vert|sunset-orange=Sunset Orange'),
  e('story', 'Story', 'romantique', 'pink=Rose|blue=Bleu|purple=Violet|green=Vert|orange=Orange|yellow=Jaune'),
  e('neon-pulse', 'Néon Pulse', 'neon', 'cyan=Cyan|magenta=Magenta|vert=Vert|orange=Orange|rouge=Rouge'),
  e('hexagon', 'Hexagone', 'geometrique', 'ambre=Ambre|azure=Azure|emerald=Émeraude|violet=Violet|steel=Acier'),
  e('film-strip', 'Pellicule', 'cinema', 'sepia=Sépia|noir-classique=Noir Classique|couleur-vive=Couleur Vive'),
  e('sakura', 'Sakura', 'culture-jp', 'rose-pale=Rose Pâle|blanc-pure=Blanc Pur|crepuscule=Crépuscule'),
  e('matrix-rain', 'Matrix Rain', 'cyberspace', 'vert-classique=Vert Classique|ambre-terminal=Ambre Terminal|cyan-glitch=Cyan Glitch'),
  e('art-deco-gold', 'Art Déco Or', 'art-deco', 'or-noir=Or sur Noir|or-ivoire=Or sur Ivoire|cuivre-noir=Cuivre sur Noir'),
  e('vapor-wave', 'Vapor Wave', 'vaporwave', 'rose-cyan=Rose/Cyan|violet-jaune=Violet/Jaune|bleu-orange=Bleu/Orange'),
  e('confetti', 'Confetti', 'festif', 'multicolore=Multicolore|pastel-fete=Pastel Fête|or-argent=Or & Argent'),
  e('snow-flake', 'Flocon de Neige', 'saisonnier', 'glace-pale=Glace Pâle|nuit-polaire=Nuit Polaire|aurore-boreale=Aurore Boréale'),
  e('thin-line', 'Thin Line', 'minimaliste', 'graphite=Graphite|argent=Argent|blanc-pure=Blanc Pur'),
  e('circuit-board', 'Circuit Imprimé', 'scifi', 'vert-pcb=Vert PCB|bleu-pcb=Bleu PCB|noir-pcb=Noir PCB'),
  e('dog-tag', 'Dog Tag', 'tactical', 'acier=Acier|bronze=Bronze|noir-mat=Noir Mat'),
  e('diamond-cut', 'Diamond Cut', 'geometrique', 'cristal=Cristal|saphir=Saphir|rubis=Rubis|emeraude=Émeraude|amethyste=Améthyste'),
  e('comic-burst', 'Comic Burst', 'bd', 'pop-art=Pop Art|noir-blanc=Noir & Blanc|retro-comic=Rétro Comic'),
  e('orbit-ring', 'Orbit Ring', 'espace', 'cosmos=Cosmos|nebula=Nébula|solar-flare=Solar Flare'),
  e('tribal-argent', 'Tribal Métallique', 'tribal', 'defaut=Noir & Argent|or=Or|cuivre=Cuivre|acier-bleu=Acier Bleu'),
  e('scorpion-tribal', 'Scorpion Tribal', 'tribal', 'noir=Scorpion Noir|argent=Scorpion Argent'),
  e('scorpion-rouge', 'Scorpion Coloré', 'tribal', 'defaut=Rouge & Noir|violet=Violet|vert-venin=Vert Venin|bleu-glace=Bleu Glace'),
  e('anniversaire', 'Anniversaire', 'festif', 'multicolore=Multicolore|rose-pastel=Rose Pastel|bleu-nuit=Bleu Nuit'),
  e('jukebox-neon', 'Jukebox Néon', 'musique', 'rose-cyan=Rose & Cyan|rouge-or=Rouge & Or|violet-cyan=Violet & Cyan'),
];

const PAR_ID = new Map(CATALOGUE_CADRES.map((c) => [c.id, c]));

/** The distinct categories, sorted. */
export const CATEGORIES_CADRES: readonly string[] = [...new Set(CATALOGUE_CADRES.map((c) => c.categorie))].sort();

/** The catalogue entry of an id, or null. */
export function entreeCadre(id: string | null | undefined): EntreeCadre | null {
  return (id && PAR_ID.get(id)) || null;
}

const ALIAS: Readonly<Record<string, string>> = {
  'pink-story': 'pink',
  'blue-story': 'blue',
  'purple-story': 'purple',
  'green-story': 'green',
  'orange-story': 'orange',
  'yellow-story': 'yellow',
};

/** The frame a style id draws and its variant: the setting's variant wins over the alias's. */
export function resoudreStyle(style: string, variante: string | null | undefined): { style: string; variante: string | null } {
  const alias = Object.hasOwn(ALIAS, style) ? ALIAS[style] : null;
  return { style: alias ? 'story' : style, variante: variante || alias };
}

/** Whether a frame style takes the setting's colours (aliases included). */
export function personnalisable(idStyle: string | null | undefined): boolean {
  return !!idStyle && entreeCadre(resoudreStyle(idStyle, null).style)?.personnalisable === true;
}

const p = (texte: string): Readonly<Record<string, string>> =>
  Object.fromEntries(texte.split(' ').map((paire) => paire.split('=')));

/** The gallery's swatch colour of each variant. */
export const COULEURS_PASTILLES: Readonly<Record<string, Readonly<Record<string, string>>>> = {
  story: p('pink=#ff4d8d blue=#4d88ff purple=#8c4dff green=#4dff88 orange=#ff884d yellow=#ffd700'),
  'neon-pulse': p('cyan=#00f0ff magenta=#ff00ff vert=#39ff14 orange=#ff8800 rouge=#ff2244'),
  cyberpunk: p('defaut=#00f0ff vert-magenta=#39ff14 orange-cyan=#ff8800 violet-cyan=#8c4dff rouge-cyan=#ff2244'),
  'metal-gear-solid': p('defaut=#D4AF37 argent-bleu=#C0C0C0 noir-rouge=#FF2222 vert-militaire=#4A7C3A'),
  'mecha-viewport': p('defaut=#39ff14 rouge=#ff2244 bleu=#22aaff orange=#ff8800'),
  'pixel-retro': p('defaut=#FF6B35 vert-bleu=#39ff14 violet-rose=#cc44ff cyan-jaune=#00f0ff'),
  'naval-tech': p('defaut=#00f0ff vert-sonar=#39ff14 ambre=#ffaa00 rouge-alerte=#ff2244'),
  biolum: p('defaut=#39ff14 bleu-abysse=#00aaff violet-toxique=#cc44ff rouge-champignon=#ff4488'),
  megadrive: p('defaut=#cc0000 bleu-genesis=#0044cc vert-nomad=#008833 violet=#6600cc'),
  'street-of-rage': p('defaut=#ff0040 aube-bleue=#0044ff cyber-vert=#ff00aa sunset-orange=#ff8800'),
  'tribal-argent': p('defaut=#c0c0c0 or=#D4AF37 cuivre=#B87333 acier-bleu=#7B9BAA'),
  'scorpion-rouge': p('defaut=#cc1111 violet=#8800cc vert-venin=#22cc11 bleu-glace=#1166cc'),
  'scorpion-tribal': p('noir=#ffd700 argent=#d8e8ff'),
  'matrix-rain': p('vert-classique=#00ff41 ambre-terminal=#ffb000 cyan-glitch=#00ffff'),
  hexagon: p('ambre=#f59e0b azure=#0ea5e9 emerald=#10b981 violet=#8b5cf6 steel=#64748b'),
  'film-strip': p('sepia=#c4912e noir-classique=#888888 couleur-vive=#ff3366'),
  sakura: p('rose-pale=#ff69b4 blanc-pure=#e8d5d5 crepuscule=#9b59b6'),
  'art-deco-gold': p('or-noir=#d4af37 or-ivoire=#f0e68c cuivre-noir=#b87333'),
  'vapor-wave': p('rose-cyan=#ff71ce violet-jaune=#b967ff bleu-orange=#01cdfe'),
  confetti: p('multicolore=#ff6b6b pastel-fete=#ffb6c1 or-argent=#d4af37'),
  'snow-flake': p('glace-pale=#b0e0e6 nuit-polaire=#4682b4 aurore-boreale=#40e0d0'),
  'thin-line': p('graphite=#2d2d2d argent=#a0a0a0 blanc-pure=#ffffff'),
  'circuit-board': p('vert-pcb=#1a9e3a bleu-pcb=#2a7fe4 noir-pcb=#daa520'),
  'dog-tag': p('acier=#71797e bronze=#a87333 noir-mat=#2a2a2a'),
  'diamond-cut': p('cristal=#e0e0e0 saphir=#4169e1 rubis=#e0115f emeraude=#50c878 amethyste=#9966cc'),
  'comic-burst': p('pop-art=#ff1744 noir-blanc=#000000 retro-comic=#ff5722'),
  'orbit-ring': p('cosmos=#6a5acd nebula=#ff6ec7 solar-flare=#ff8c00'),
  anniversaire: p('multicolore=#ff6ec7 rose-pastel=#ffb3d9 bleu-nuit=#4a6fa5'),
  'jukebox-neon': p('rose-cyan=#ff1493 rouge-or=#ff2d00 violet-cyan=#b026ff'),
};

/** The swatch of a variant, "#67e8f9" when the table has none. */
export function couleurPastille(idCadre: string, idVariante: string): string {
  return COULEURS_PASTILLES[idCadre]?.[idVariante] ?? '#67e8f9';
}
