// The alignment guides shown while a widget is dragged or resized: the store, and what to draw for a
// rectangle. They only inform: nothing snaps.
import { writable } from 'svelte/store';
import { HAUTEUR_CANVAS, LARGEUR_CANVAS } from '../../modeles/scenes/modele';

export interface Rectangle {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface EtatGuides {
  afficherGuides: boolean;
  visible: boolean;
  widgetRect: Rectangle | null;
}

export const guidesAlignement = writable<EtatGuides>({ afficherGuides: true, visible: false, widgetRect: null });

export function afficherGuides(widgetRect: Rectangle): void {
  guidesAlignement.update((g) => ({ ...g, visible: true, widgetRect }));
}

export function masquerGuides(): void {
  guidesAlignement.update((g) => (g.visible || g.widgetRect ? { ...g, visible: false, widgetRect: null } : g));
}

export const ROUGE_GUIDE = '#e74c3c';
export const JAUNE_CENTRE = '#FFEE00';
export const CYAN_CENTRE = '#00E5FF';
const TOLERANCE_CENTRE = 6;

export interface Trait {
  x1: number;
  y1: number;
  x2: number;
  y2: number;
}
export interface Etiquette {
  texte: string;
  x: number;
  y: number;
}

export interface PlanGuides {
  traits: Trait[];
  etiquettes: Etiquette[];
  centre: { couleur: string; largeur: number; opacite: number; rayon: number; centre: boolean };
}

/** What the guides draw for a rectangle: the four edges with their distances, and the centre mark. */
export function planGuides(r: Rectangle): PlanGuides {
  const droite = r.x + r.width;
  const bas = r.y + r.height;
  const cx = r.x + r.width / 2;
  const cy = r.y + r.height / 2;
  const centre = Math.abs(cx - LARGEUR_CANVAS / 2) < TOLERANCE_CENTRE || Math.abs(cy - HAUTEUR_CANVAS / 2) < TOLERANCE_CENTRE;
  return {
    traits: [
      { x1: r.x, y1: 0, x2: r.x, y2: HAUTEUR_CANVAS },
      { x1: droite, y1: 0, x2: droite, y2: HAUTEUR_CANVAS },
      { x1: 0, y1: r.y, x2: LARGEUR_CANVAS, y2: r.y },
      { x1: 0, y1: bas, x2: LARGEUR_CANVAS, y2: bas },
    ],
    etiquettes: [
      { texte: `${Math.round(r.x)} px`, x: r.x, y: 18 },
      { texte: `${Math.round(LARGEUR_CANVAS - droite)} px`, x: droite, y: 1062 },
      { texte: `${Math.round(r.y)} px`, x: 42, y: r.y },
      { texte: `${Math.round(HAUTEUR_CANVAS - bas)} px`, x: 1878, y: bas },
    ],
    centre: centre
      ? { couleur: JAUNE_CENTRE, largeur: 2.5, opacite: 0.95, rayon: 10, centre }
      : { couleur: CYAN_CENTRE, largeur: 1.5, opacite: 0.6, rayon: 6, centre },
  };
}

/** Draws the guides of the store on a 1920x1080 drawing surface. */
export function dessinerGuides(ctx: CanvasRenderingContext2D, etat: EtatGuides, texteCentre: string): void {
  ctx.clearRect(0, 0, LARGEUR_CANVAS, HAUTEUR_CANVAS);
  if (!etat.afficherGuides || !etat.visible || !etat.widgetRect) return;
  const plan = planGuides(etat.widgetRect);
  ctx.save();
  ctx.strokeStyle = ROUGE_GUIDE;
  ctx.lineWidth = 2;
  ctx.beginPath();
  for (const t of plan.traits) {
    ctx.moveTo(t.x1, t.y1);
    ctx.lineTo(t.x2, t.y2);
  }
  ctx.stroke();
  ctx.font = '12px sans-serif';
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  for (const e of plan.etiquettes) {
    const largeur = ctx.measureText(e.texte).width + 12;
    ctx.fillStyle = 'rgba(0, 0, 0, 0.75)';
    ctx.fillRect(e.x - largeur / 2, e.y - 12, largeur, 24);
    ctx.fillStyle = '#ffffff';
    ctx.fillText(e.texte, e.x, e.y);
  }
  const c = plan.centre;
  ctx.globalAlpha = c.opacite;
  ctx.strokeStyle = c.couleur;
  ctx.lineWidth = c.largeur;
  ctx.beginPath();
  ctx.moveTo(LARGEUR_CANVAS / 2, 0);
  ctx.lineTo(LARGEUR_CANVAS / 2, HAUTEUR_CANVAS);
  ctx.moveTo(0, HAUTEUR_CANVAS / 2);
  ctx.lineTo(LARGEUR_CANVAS, HAUTEUR_CANVAS / 2);
  ctx.stroke();
  ctx.beginPath();
  ctx.arc(LARGEUR_CANVAS / 2, HAUTEUR_CANVAS / 2, c.rayon, 0, 2 * Math.PI);
  ctx.stroke();
  if (c.centre) {
    ctx.globalAlpha = 1;
    ctx.font = 'bold 11px sans-serif';
    ctx.textAlign = 'left';
    ctx.lineWidth = 3;
    ctx.strokeStyle = '#000000';
    ctx.strokeText(texteCentre, 982, 526);
    ctx.fillStyle = c.couleur;
    ctx.fillText(texteCentre, 982, 526);
  }
  ctx.restore();
}
