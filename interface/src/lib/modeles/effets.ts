// How the formatting records of a widget or a background become the CSS the canvas applies, and the
// tables the formatting cards offer.
import {
  bordureParDefaut,
  filtresParDefaut,
  ombreParDefaut,
  transformationsParDefaut,
  type Bordure,
  type Filtres,
  type Ombre,
  type Transformations,
} from './scenes/modele';

const borner = (v: number, min: number, max: number) => Math.min(max, Math.max(min, v));
/** Numbers as CSS reads them, without the float noise of the sums (4.5, never 4.500000000000001). */
const n = (v: number) => String(Math.round(v * 1000) / 1000);

export function construireTransform(record: Partial<Transformations> | null | undefined): string {
  const t = { ...transformationsParDefaut(), ...(record ?? {}) };
  const p = t.scale * t.zoom;
  const parties: string[] = [];
  if (t.tiltX !== 0 || t.tiltY !== 0) parties.push('perspective(800px)');
  if (t.tiltX !== 0) parties.push(`rotateX(${n(t.tiltX)}deg)`);
  if (t.tiltY !== 0) parties.push(`rotateY(${n(t.tiltY)}deg)`);
  if (t.rotation !== 0) parties.push(`rotateZ(${n(t.rotation)}deg)`);
  if (t.flipH || t.flipV) parties.push(`scale(${n(t.flipH ? -p : p)}, ${n(t.flipV ? -p : p)})`);
  else if (p !== 1) parties.push(`scale(${n(p)})`);
  if (t.tiltZ !== 0) parties.push(`rotateZ(${n(t.tiltZ)}deg)`);
  if (t.offsetX !== 0 || t.offsetY !== 0) parties.push(`translate(${n(t.offsetX)}px, ${n(t.offsetY)}px)`);
  return parties.length === 0 ? 'none' : parties.join(' ');
}

export function construireFiltre(record: Partial<Filtres> | null | undefined): string {
  const f = { ...filtresParDefaut(), ...(record ?? {}) };
  const luminosite = borner(f.brightness + 0.5 * f.exposure, 0, 200);
  const saturation = borner(f.saturation + 0.5 * f.vibrance, 0, 200);
  const contraste = borner(f.contrast + 0.3 * f.sharpness, 0, 200);
  const sepia = borner(f.sepia + 0.3 * Math.abs(f.temperature), 0, 100);
  const chaleur = f.temperature > 0 ? 0 : -0.3 * f.temperature;
  const teinte = (((f.hue + chaleur + 0.5 * f.tint + 360) % 360) + 360) % 360;
  const parties: string[] = [];
  if (luminosite !== 100) parties.push(`brightness(${n(luminosite)}%)`);
  if (contraste !== 100) parties.push(`contrast(${n(contraste)}%)`);
  if (saturation !== 100) parties.push(`saturate(${n(saturation)}%)`);
  if (n(teinte) !== '0') parties.push(`hue-rotate(${n(teinte)}deg)`);
  if (sepia > 0) parties.push(`sepia(${n(sepia)}%)`);
  if (f.grayscale > 0) parties.push(`grayscale(${n(f.grayscale)}%)`);
  if (f.invert > 0) parties.push(`invert(${n(f.invert)}%)`);
  if (f.blur > 0) parties.push(`blur(${n(f.blur)}px)`);
  return parties.length === 0 ? 'none' : parties.join(' ');
}

export function construireOmbre(record: Partial<Ombre> | null | undefined): string {
  const o = { ...ombreParDefaut(), ...(record ?? {}) };
  if (!o.active) return 'none';
  return `${n(o.offsetX)}px ${n(o.offsetY)}px ${n(o.blur)}px ${n(o.spread)}px ${o.couleur}`;
}

/** The inline declarations of an active border, or nothing. */
export function construireBordure(record: Partial<Bordure> | null | undefined): string {
  const b = { ...bordureParDefaut(), ...(record ?? {}) };
  if (!b.active) return '';
  return `border: ${n(b.epaisseur)}px ${b.style} ${b.couleur};${b.radius !== 0 ? ` border-radius: ${n(b.radius)}px;` : ''}`;
}

export const ALIGNEMENTS: readonly { id: string; nom: string; fit: 'contain' | 'cover' | 'fill' }[] = [
  { id: 'none', nom: 'Aucun', fit: 'contain' },
  { id: 'fit-screen', nom: 'Remplir (cover)', fit: 'cover' },
  { id: 'stretch-screen', nom: 'Étirer (fill)', fit: 'fill' },
  { id: 'center-screen', nom: 'Centrer (contain)', fit: 'contain' },
  { id: 'center-v', nom: 'Centrer vertical', fit: 'contain' },
  { id: 'center-h', nom: 'Centrer horizontal', fit: 'contain' },
  { id: 'mosaic', nom: 'Mosaïque (repeat)', fit: 'contain' },
];

export function objectFitAlignement(id: string | null | undefined): 'contain' | 'cover' | 'fill' {
  return ALIGNEMENTS.find((a) => a.id === id)?.fit ?? 'contain';
}

export const MODES_FUSION: readonly { id: string; nom: string }[] = [
  { id: 'normal', nom: 'Normal' },
  { id: 'multiply', nom: 'Produit' },
  { id: 'screen', nom: 'Écran' },
  { id: 'overlay', nom: 'Superposition' },
  { id: 'darken', nom: 'Obscurcir' },
  { id: 'lighten', nom: 'Éclaircir' },
  { id: 'color-dodge', nom: 'Densité linéaire +' },
  { id: 'color-burn', nom: 'Densité linéaire -' },
  { id: 'hard-light', nom: 'Lumière dure' },
  { id: 'soft-light', nom: 'Lumière tamisée' },
  { id: 'difference', nom: 'Différence' },
  { id: 'exclusion', nom: 'Exclusion' },
  { id: 'hue', nom: 'Teinte' },
  { id: 'saturation', nom: 'Saturation' },
  { id: 'color', nom: 'Couleur' },
  { id: 'luminosity', nom: 'Luminosité' },
];

type Reglages = [number, number, number, number, number, number, number, number, number, number, number, number, number];

const preset = (id: string, nom: string, description: string, r: Reglages) => ({
  id,
  nom,
  description,
  reglages: {
    brightness: r[0],
    contrast: r[1],
    saturation: r[2],
    hue: r[3],
    sepia: r[4],
    grayscale: r[5],
    invert: r[6],
    blur: r[7],
    exposure: r[8],
    temperature: r[9],
    tint: r[10],
    vibrance: r[11],
    sharpness: r[12],
  },
});

export const PRESETS_FILTRES = [
  preset('normal', 'Normal', 'Réglages par défaut', [100, 100, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]),
  preset('cinema', 'Cinéma', 'Style cinématographique', [100, 110, 90, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0]),
  preset('vibrant', 'Vibrant', 'Couleurs vives et saturées', [105, 115, 130, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0]),
  preset('noirblanc', 'Noir & Blanc', 'Classique noir et blanc', [105, 120, 100, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0]),
  preset('cyberpunk', 'Cyberpunk', 'Style néon futuriste', [100, 130, 140, 180, 0, 0, 0, 0, 0, -30, 20, 50, 0]),
  preset('vintage', 'Vintage', 'Effet rétro années 70', [95, 90, 80, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0]),
  preset('froid', 'Froid', 'Tons bleutés glacials', [100, 105, 90, 0, 0, 0, 0, 0, 0, -40, -15, 0, 0]),
  preset('chaud', 'Chaud', 'Tons chauds orangés', [102, 100, 110, 0, 0, 0, 0, 0, 0, 40, 15, 0, 0]),
  preset('highcontrast', 'High Contrast', 'Contraste maximal', [110, 150, 120, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]),
  preset('soft', 'Soft', 'Doux et flou', [105, 85, 85, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0]),
] as const;

// ---------------------------------------------------------------------------------------------------
// The tilt pad: a 200 px square, 60 degrees at its edges, 0 within 8 px of a centre line.

export const COTE_PAVE = 200;
const ANGLE_MAX = 60;
const AIMANT = 8;

export function inclinaisonDepuisPoint(x: number, y: number): { tiltX: number; tiltY: number } {
  const px = borner(x, 0, COTE_PAVE);
  const py = borner(y, 0, COTE_PAVE);
  const centre = COTE_PAVE / 2;
  const tiltY = Math.abs(px - centre) <= AIMANT ? 0 : Math.round(((px / COTE_PAVE) * 2 - 1) * ANGLE_MAX);
  const tiltX = Math.abs(py - centre) <= AIMANT ? 0 : Math.round((1 - (py / COTE_PAVE) * 2) * ANGLE_MAX);
  // Math.round gives -0 for small negatives; the record stores a plain 0.
  return { tiltX: tiltX + 0, tiltY: tiltY + 0 };
}

export function pointDepuisInclinaison(tiltX: number, tiltY: number): { left: number; top: number } {
  return { left: ((tiltY / ANGLE_MAX + 1) / 2) * COTE_PAVE, top: ((1 - tiltX / ANGLE_MAX) / 2) * COTE_PAVE };
}
