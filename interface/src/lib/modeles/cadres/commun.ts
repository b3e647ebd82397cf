// What every frame generator shares: numbers written into the markup, the checked colours, the ids
// made unique per frame, the outlines the frames and their clip shapes follow, the seeded hash of the
// scattered decorations, and the SVG box that reaches beyond the widget by a margin.
//
// Raw markup is built from numbers, colours that passed `couleurValide` or come from our own palettes,
// and ids passed through `nettoyerId`: nothing a user or a peer typed ever reaches it as text.

/** A number as written in the markup: at most two decimals, never "NaN" nor "-0". */
export function n(valeur: number): string {
  if (!Number.isFinite(valeur)) return '0';
  const arrondi = Math.round(valeur * 100) / 100;
  return Object.is(arrondi, -0) ? '0' : String(arrondi);
}

const COULEUR = /^#[0-9a-fA-F]{6}$/;

/** A "#rrggbb" colour, or the fallback. */
export function couleurValide(valeur: unknown, repli: string): string {
  return typeof valeur === 'string' && COULEUR.test(valeur) ? valeur : repli;
}

/** Every character outside A-Z, a-z, 0-9, "_" and "-" becomes "-". */
export function nettoyerId(valeur: string): string {
  return valeur.replace(/[^A-Za-z0-9_-]/g, '-');
}

/** The stroke a generator draws with: a number clamped to its range, else its default. */
export function bornerTrait(valeur: unknown, min = 1, max = 20, defaut = 4): number {
  return typeof valeur === 'number' && Number.isFinite(valeur) ? Math.min(max, Math.max(min, valeur)) : defaut;
}

/** The seed of the decorations: the sum of the character codes of the frame's id. */
export function graine(idCadre: string | undefined): number {
  const texte = idCadre || 'default';
  let somme = 0;
  for (let i = 0; i < texte.length; i++) somme += texte.charCodeAt(i);
  return somme;
}

/** frac(sin(seed + n × pas) × facteur): the same numbers for the same id on every redraw. */
export function hasard(seed: number, rang: number, pas: number, facteur: number): number {
  const x = Math.sin(seed + rang * pas) * facteur;
  return x - Math.floor(x);
}

// --- Colours of our own palettes ------------------------------------------------------------------

function canaux(hex: string): [number, number, number] {
  const v = parseInt(hex.slice(1), 16);
  return [(v >> 16) & 255, (v >> 8) & 255, v & 255];
}
const hex2 = (c: number) =>
  Math.round(Math.min(255, Math.max(0, c)))
    .toString(16)
    .padStart(2, '0');

/** A colour between `a` (t = 0) and `b` (t = 1). */
export function melanger(a: string, b: string, t: number): string {
  const [r1, g1, b1] = canaux(a);
  const [r2, g2, b2] = canaux(b);
  return `#${hex2(r1 + (r2 - r1) * t)}${hex2(g1 + (g2 - g1) * t)}${hex2(b1 + (b2 - b1) * t)}`;
}
export const eclaircir = (c: string, t: number) => melanger(c, '#ffffff', t);
export const assombrir = (c: string, t: number) => melanger(c, '#000000', t);

/** The usual four colours of a palette from its main colour and its accent. */
export function nuances(principal: string, accent: string): { principal: string; profond: string; clair: string; accent: string } {
  return { principal, profond: assombrir(principal, 0.45), clair: eclaircir(principal, 0.45), accent };
}

// --- Outlines (widget coordinates, from (0, 0) to (w, h)) ------------------------------------------

type Point = readonly [number, number];
const chemin = (points: readonly Point[]) => `M${points.map(([x, y]) => `${n(x)},${n(y)}`).join(' L')} Z`;

/** A rectangle whose corners are quadratic curves of size r (the corner point as control point). */
export function contourArrondi(w: number, h: number, r: number, retrait = 0): string {
  const a = retrait;
  const [x1, y1, x2, y2] = [a, a, w - a, h - a];
  return (
    `M${n(x1 + r)},${n(y1)} L${n(x2 - r)},${n(y1)} Q${n(x2)},${n(y1)} ${n(x2)},${n(y1 + r)} ` +
    `L${n(x2)},${n(y2 - r)} Q${n(x2)},${n(y2)} ${n(x2 - r)},${n(y2)} L${n(x1 + r)},${n(y2)} ` +
    `Q${n(x1)},${n(y2)} ${n(x1)},${n(y2 - r)} L${n(x1)},${n(y1 + r)} Q${n(x1)},${n(y1)} ${n(x1 + r)},${n(y1)} Z`
  );
}

/** 45-degree corner cuts of size r. */
export function contourOctogone(w: number, h: number, r: number): string {
  return chemin([[r, 0], [w - r, 0], [w, r], [w, h - r], [w - r, h], [r, h], [0, h - r], [0, r]]);
}

/** Corner cuts of r horizontally and r/2 vertically. */
export function contourDemiOctogone(w: number, h: number, r: number): string {
  const v = r / 2;
  return chemin([[r, 0], [w - r, 0], [w, v], [w, h - v], [w - r, h], [r, h], [0, h - v], [0, v]]);
}

/** The octagon with a V notch in the middle of the top and bottom edges and a spike out of the sides. */
export function contourEpineux(w: number, h: number, r: number, pointe: number, encoche: number, demiLargeur: number): string {
  const [cx, cy] = [w / 2, h / 2];
  const dh = Math.min(pointe, h / 8);
  return chemin([
    [r, 0], [cx - demiLargeur, 0], [cx, encoche], [cx + demiLargeur, 0], [w - r, 0], [w, r],
    [w, cy - dh], [w + pointe, cy], [w, cy + dh], [w, h - r], [w - r, h],
    [cx + demiLargeur, h], [cx, h - encoche], [cx - demiLargeur, h], [r, h], [0, h - r],
    [0, cy + dh], [-pointe, cy], [0, cy - dh], [0, r],
  ]);
}

/** Rounded corners whose curves reach past the corner before turning: a curl at each corner. */
export function contourBoucle(w: number, h: number, r: number): string {
  const k = 0.4 * r;
  return (
    `M${n(r)},0 L${n(w - r)},0 C${n(w + k)},0 ${n(w)},${n(-k)} ${n(w)},${n(r)} ` +
    `L${n(w)},${n(h - r)} C${n(w)},${n(h + k)} ${n(w + k)},${n(h)} ${n(w - r)},${n(h)} ` +
    `L${n(r)},${n(h)} C${n(-k)},${n(h)} 0,${n(h + k)} 0,${n(h - r)} ` +
    `L0,${n(r)} C0,${n(-k)} ${n(-k)},0 ${n(r)},0 Z`
  );
}

/** An arch: an elliptic arc of radii w/2 and r over the top, straight sides and bottom. */
export function contourArche(w: number, h: number, r: number): string {
  const f = (x: number) => x.toFixed(2);
  return `M0,${f(r)} A${f(w / 2)},${f(r)} 0 0 1 ${f(w)},${f(r)} L${f(w)},${f(h)} L0,${f(h)} Z`;
}

// --- Markup pieces ------------------------------------------------------------------------------------

/** The frame's box: beyond the widget by `d` on every side, its own coordinates those of the widget. */
export function enveloppe(w: number, h: number, d: number, contenu: string): string {
  const [largeur, hauteur] = [n(w + 2 * d), n(h + 2 * d)];
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${largeur}" height="${hauteur}" viewBox="${n(-d)} ${n(-d)} ${largeur} ${hauteur}" ` +
    `preserveAspectRatio="none" style="position:absolute; top:${n(-d)}px; left:${n(-d)}px; pointer-events:none; z-index:var(--z-c-cadre);">` +
    `${contenu}</svg>`
  );
}

/** A diagonal gradient through the given stops ([offset %, colour, opacity?]). */
export function degrade(id: string, arrets: readonly (readonly [number, string, number?])[], x2 = 100, y2 = 100): string {
  const stops = arrets
    .map(([o, c, a]) => `<stop offset="${n(o)}%" stop-color="${c}"${a === undefined ? '' : ` stop-opacity="${n(a)}"`}/>`)
    .join('');
  return `<linearGradient id="${id}" x1="0%" y1="0%" x2="${n(x2)}%" y2="${n(y2)}%">${stops}</linearGradient>`;
}

/** A glow: blurs of the given deviations merged under the source. */
export function lueur(id: string, ecarts: readonly number[], region = 50): string {
  const flous = ecarts.map((e, i) => `<feGaussianBlur in="SourceGraphic" stdDeviation="${n(e)}" result="f${i}"/>`).join('');
  const noeuds = ecarts.map((_, i) => `<feMergeNode in="f${i}"/>`).join('');
  return (
    `<filter id="${id}" x="-${region}%" y="-${region}%" width="${2 * region + 100}%" height="${2 * region + 100}%">` +
    `${flous}<feMerge>${noeuds}<feMergeNode in="SourceGraphic"/></feMerge></filter>`
  );
}

/** A diamond (points above, right, below, left of the centre). */
export function losange(cx: number, cy: number, demi: number): string {
  return `M${n(cx)},${n(cy - demi)} L${n(cx + demi)},${n(cy)} L${n(cx)},${n(cy + demi)} L${n(cx - demi)},${n(cy)} Z`;
}

/** A regular polygon of `cotes` sides around a centre, the first point at `depart` degrees. */
export function polygone(cx: number, cy: number, rayon: number, cotes: number, depart = 0): string {
  const points: Point[] = [];
  for (let i = 0; i < cotes; i++) {
    const a = ((depart + (360 / cotes) * i) * Math.PI) / 180;
    points.push([cx + rayon * Math.cos(a), cy + rayon * Math.sin(a)]);
  }
  return chemin(points);
}

/** A star of `branches` points between two radii. */
export function etoile(cx: number, cy: number, exterieur: number, interieur: number, branches: number): string {
  const points: Point[] = [];
  for (let i = 0; i < branches * 2; i++) {
    const a = (Math.PI * i) / branches - Math.PI / 2;
    const r = i % 2 === 0 ? exterieur : interieur;
    points.push([cx + r * Math.cos(a), cy + r * Math.sin(a)]);
  }
  return chemin(points);
}

/** A heart of the given size centred on (cx, cy). */
export function coeur(cx: number, cy: number, taille: number): string {
  const t = taille / 2;
  return (
    `M${n(cx)},${n(cy + t)} C${n(cx - 1.6 * t)},${n(cy)} ${n(cx - t)},${n(cy - 1.2 * t)} ${n(cx)},${n(cy - 0.4 * t)} ` +
    `C${n(cx + t)},${n(cy - 1.2 * t)} ${n(cx + 1.6 * t)},${n(cy)} ${n(cx)},${n(cy + t)} Z`
  );
}

/** Points spread along an edge about every `pas`, ends excluded. */
export function repartir(debut: number, fin: number, pas: number): number[] {
  const longueur = fin - debut;
  const nombre = Math.max(0, Math.floor(longueur / Math.max(1, pas)) - 1);
  return Array.from({ length: nombre }, (_, i) => debut + (longueur * (i + 1)) / (nombre + 1));
}

/** The four corners, in the order top left, top right, bottom right, bottom left. */
export const coins = (w: number, h: number, retrait = 0): Point[] => [
  [retrait, retrait],
  [w - retrait, retrait],
  [w - retrait, h - retrait],
  [retrait, h - retrait],
];

/** A discrete (stepped) repetition: the value changes only at the key times, never on every frame. */
export function clignote(attribut: string, valeurs: readonly (string | number)[], duree: number, debut = 0): string {
  return `<animate attributeName="${attribut}" values="${valeurs.join(';')}" dur="${n(duree)}s" begin="${n(debut)}s" calcMode="discrete" repeatCount="indefinite"/>`;
}

/** A continuous value sampled in `pas` steps over the period (a few frames a second at most). */
export function parPas(attribut: string, de: number, a: number, duree: number, pas: number): string {
  const valeurs = Array.from({ length: pas }, (_, i) => n(de + ((a - de) * i) / pas));
  return clignote(attribut, valeurs, duree);
}
