// The chat style as it is drawn: every stored field checked again, since the broadcast page receives the
// style over the wire and these values land in CSS.
import { STYLE_CHAT_DEFAUT, type StyleChat } from './store';
import { couleurSure, familleDePolice, fondChat } from '../../modeles/chat/rendu';

const nombre = (v: unknown, defaut: number) => (typeof v === 'number' && Number.isFinite(v) ? v : defaut);
const booleen = (v: unknown, defaut: boolean) => (typeof v === 'boolean' ? v : defaut);

export function styleAffiche(brut: Record<string, unknown>): StyleChat {
  const d = STYLE_CHAT_DEFAUT;
  return {
    fontSize: nombre(brut.fontSize, d.fontSize),
    couleurFond: couleurSure(brut.couleurFond) ?? d.couleurFond,
    opaciteFond: nombre(brut.opaciteFond, d.opaciteFond),
    couleurTexte: couleurSure(brut.couleurTexte) ?? d.couleurTexte,
    afficherAvatars: booleen(brut.afficherAvatars, d.afficherAvatars),
    afficherBadges: booleen(brut.afficherBadges, d.afficherBadges),
    afficherTimestamps: booleen(brut.afficherTimestamps, d.afficherTimestamps),
    afficherViewers: booleen(brut.afficherViewers, d.afficherViewers),
    police: typeof brut.police === 'string' ? brut.police : d.police,
    alignement: brut.alignement === 'centre' || brut.alignement === 'droite' ? brut.alignement : 'gauche',
    espacementLignes: nombre(brut.espacementLignes, d.espacementLignes),
    rayonCoins: nombre(brut.rayonCoins, d.rayonCoins),
    presetFond: typeof brut.presetFond === 'string' ? brut.presetFond : d.presetFond,
  };
}

const ALIGNEMENTS = { gauche: 'left', centre: 'center', droite: 'right' } as const;

/** The container's look, shared by the widget and the card's preview. */
export function styleConteneur(s: StyleChat): string {
  return [
    `background: ${fondChat(s.presetFond, s.couleurFond, s.opaciteFond)}`,
    `border-radius: ${s.rayonCoins}px`,
    `font-family: ${familleDePolice(s.police)}`,
    `font-size: ${s.fontSize}px`,
    `color: ${s.couleurTexte}`,
    `line-height: ${s.espacementLignes}`,
    `text-align: ${ALIGNEMENTS[s.alignement]}`,
  ].join('; ');
}

/**
 * How many of the newest messages the widget draws: as many one-line rows as its box holds, and a few more.
 * Older rows would only sit above its top edge; a busy chat then lays out a few dozen rows a frame instead
 * of every stored message.
 */
export function lignesAffichees(hauteur: number, s: StyleChat, stockes: number): number {
  const ligne = Math.max(1, s.fontSize) * Math.max(1, s.espacementLignes);
  const tenant = Math.ceil(Math.max(0, hauteur) / ligne) + 5;
  return Math.min(stockes, Math.max(10, tenant));
}
