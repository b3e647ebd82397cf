// What the connection cards compute from the stores: each block's status, the message count's wording,
// and a translated text whose <strong> marks are rebuilt as emphasis (never read as HTML).

export type StyleStatut = 'ok' | 'attente' | 'off';

export interface Statut {
  cle: string;
  style: StyleStatut;
}

const CONNECTE: Statut = { cle: 'panelConnexions.statutConnecte', style: 'ok' };
const EN_COURS: Statut = { cle: 'panelConnexions.statutConnexionEnCours', style: 'attente' };
const DECONNECTE: Statut = { cle: 'panelConnexions.statutDeconnecte', style: 'off' };

export function statutConnexion(connecte: boolean, enCours: boolean): Statut {
  if (connecte) return CONNECTE;
  return enCours ? EN_COURS : DECONNECTE;
}

export function statutObs(etat: string): Statut {
  return statutConnexion(etat === 'connecte', etat === 'en-cours');
}

/** 0 and 1 take the singular. */
export function cleMessages(n: number): string {
  return n > 1 ? 'panelConnexions.messagesPluriel' : 'panelConnexions.messagesSingulier';
}

export interface Segment {
  texte: string;
  fort: boolean;
}

/** The text cut at its <strong> and </strong> marks; everything else stays text. */
export function segmentsEmphase(texte: string): Segment[] {
  const segments: Segment[] = [];
  let fort = false;
  for (const morceau of texte.split(/(<\/?strong>)/)) {
    if (morceau === '<strong>') fort = true;
    else if (morceau === '</strong>') fort = false;
    else if (morceau !== '') segments.push({ texte: morceau, fort });
  }
  return segments;
}
