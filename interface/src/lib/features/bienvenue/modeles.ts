// The scene templates of the welcome modal: each creates a scene of the program (which becomes the
// active one) and adds its widgets in order, the later ones above the earlier ones.
import type { Widget } from '../scenes';

export interface ModeleScene {
  id: string;
  nom: string;
  icone: string;
  description: string;
  couleur: string;
  scene: string;
  widgets: readonly { type: string; options: Partial<Widget> }[];
}

const w = (type: string, x: number, y: number, largeur: number, hauteur: number, autres: Partial<Widget> = {}) => ({
  type,
  options: { x, y, largeur, hauteur, ...autres },
});

export const MODELES_SCENE: readonly ModeleScene[] = [
  {
    id: 'jeu-16-9',
    nom: 'Jeu 16:9',
    icone: '🎮',
    description: 'Jeu plein écran à gauche, chat à droite, caméra en bas.',
    couleur: '#22d3ee',
    scene: 'Jeu 16:9',
    widgets: [
      w('vide', 24, 120, 1280, 720, { trouObs: true, titre: 'Zone de jeu' }),
      w('chat', 1344, 120, 480, 720),
      w('camera', 1104, 696, 240, 135),
    ],
  },
  {
    id: 'jeu-4-3',
    nom: 'Jeu 4:3',
    icone: '👾',
    description: 'Format rétro 4:3 à gauche, chat à droite, caméra en bas.',
    couleur: '#a78bfa',
    scene: 'Jeu 4:3',
    widgets: [
      w('vide', 24, 156, 1024, 768, { trouObs: true, titre: 'Zone de jeu' }),
      w('chat', 1088, 156, 480, 768),
      w('camera', 848, 888, 240, 135),
    ],
  },
  {
    id: 'just-chatting',
    nom: 'Just Chatting',
    icone: '💬',
    description: 'Caméra grande au centre, chat à droite. Pour discussions.',
    couleur: '#34d399',
    scene: 'Just Chatting',
    widgets: [w('camera', 80, 270, 960, 540), w('chat', 1120, 120, 480, 840)],
  },
  {
    id: 'vierge',
    nom: 'Page vierge',
    icone: '⬜',
    description: 'Scène vide avec les objectifs. Pour les utilisateurs avancés.',
    couleur: '#94a3b8',
    scene: 'Scène',
    widgets: [],
  },
];

export interface OperationsScenes {
  creerNouvelleScene: (nom?: string) => void;
  ajouterWidget: (type: string, options: Partial<Widget>) => void;
}

export function appliquerModele(modele: ModeleScene, operations: OperationsScenes): void {
  operations.creerNouvelleScene(modele.scene);
  for (const { type, options } of modele.widgets) operations.ajouterWidget(type, options);
}
