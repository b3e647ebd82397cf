// The goals' records, their types and the goals a new scene starts with: shared by the scenes' model and the
// goals store.

export interface PositionPourcent {
  x: number;
  y: number;
  largeur: number;
  hauteur: number;
}

export interface Objectif {
  id: string;
  type: string;
  titre: string;
  cible: number;
  unite: string;
  actif: boolean;
  couleur: string;
  position: PositionPourcent;
  valeurManuelle: number;
  [champ: string]: unknown;
}

export interface Objectifs {
  goals: Objectif[];
  encartViewers: { actif: boolean; position: PositionPourcent };
  [champ: string]: unknown;
}

export interface TypeObjectif {
  id: string;
  nom: string;
  icone: string;
  source: string | null;
  implante: boolean;
  uniteDefaut: string;
  cibleDefaut: number;
}

export const typesObjectifs: readonly TypeObjectif[] = [
  { id: 'follower', nom: 'Followers', icone: '👥', source: 'totalFollowers', implante: true, uniteDefaut: '', cibleDefaut: 100 },
  { id: 'sub', nom: 'Abonnés', icone: '⭐', source: 'totalSubscriptions', implante: true, uniteDefaut: '', cibleDefaut: 25 },
  { id: 'gift_sub', nom: 'Subs Offerts', icone: '🎁', source: 'totalGiftSubs', implante: true, uniteDefaut: '', cibleDefaut: 10 },
  { id: 'bits', nom: 'Bits', icone: '💎', source: 'totalBits', implante: true, uniteDefaut: 'bits', cibleDefaut: 10000 },
  { id: 'viewer', nom: 'Viewers', icone: '👁', source: 'nombreViewers', implante: true, uniteDefaut: '', cibleDefaut: 500 },
  { id: 'custom', nom: 'Personnalisé', icone: '🎯', source: 'manuel', implante: true, uniteDefaut: '', cibleDefaut: 10 },
  { id: 'donation', nom: 'Dons', icone: '💰', source: null, implante: false, uniteDefaut: '€', cibleDefaut: 500 },
  { id: 'charity', nom: 'Caritatif', icone: '❤️', source: null, implante: false, uniteDefaut: '€', cibleDefaut: 1000 },
];

export const positionEncartParDefaut = (): PositionPourcent => ({ x: 90, y: 8, largeur: 6, hauteur: 5 });
const base36 = (n: number) => Array.from({ length: n }, () => Math.floor(Math.random() * 36).toString(36)).join('');
export const genererIdObjectif = () => `goal_${Date.now()}_${base36(5)}`;

export function creerObjectif(type: string, index = 0): Objectif {
  const t = typesObjectifs.find((x) => x.id === type);
  return {
    id: genererIdObjectif(),
    type,
    titre: t?.nom ?? 'Objectif',
    cible: t?.cibleDefaut ?? 10,
    unite: t?.uniteDefaut ?? '',
    actif: true,
    couleur: '#22d3ee',
    position: { x: 9 + index * 16.4, y: 95, largeur: 14, hauteur: 6 },
    valeurManuelle: 0,
  };
}

export function configObjectifsParDefaut(): Objectifs {
  return {
    goals: typesObjectifs.filter((t) => t.implante).map((t, i) => creerObjectif(t.id, i)),
    encartViewers: { actif: true, position: positionEncartParDefaut() },
  };
}

