// The chat feature's texts, French and English side by side.
// The English table has the French one's shape, key for key: a key missing or added in one of them
// does not compile. The text lookup merges every part's tables.

const fr = {
  panelChatStyle: {
    taillePolice: "Taille de police",
    couleurFond: "Couleur du fond",
    opaciteFondTitle: "Opacité du fond (%)",
    presetFond: "Preset de fond",
    couleurTexte: "Couleur du texte",
    police: "Police",
    alignement: "Alignement",
    espacementLignes: "Espacement des lignes",
    rayonCoins: "Rayon des coins",
    afficherAvatars: "Afficher les avatars",
    afficherBadges: "Afficher les badges",
    afficherTimestamps: "Afficher les timestamps",
    apercu: "Aperçu",
    policeSystemeDefaut: "Système (défaut)",
    groupeSysteme: "Système",
    groupeGaming: "Gaming / Stream",
    groupeRetro: "Rétro / Arcade",
    groupeFun: "Fun / Cartoon",
    groupeElegant: "Élégant / Moderne",
    alignGauche: "Gauche",
    alignCentre: "Centre",
    alignDroite: "Droite",
  },
};

const en: typeof fr = {
  panelChatStyle: {
    taillePolice: "Font size",
    couleurFond: "Background colour",
    opaciteFondTitle: "Background opacity (%)",
    presetFond: "Background preset",
    couleurTexte: "Text colour",
    police: "Font",
    alignement: "Alignment",
    espacementLignes: "Line spacing",
    rayonCoins: "Corner radius",
    afficherAvatars: "Show avatars",
    afficherBadges: "Show badges",
    afficherTimestamps: "Show timestamps",
    apercu: "Preview",
    policeSystemeDefaut: "System (default)",
    groupeSysteme: "System",
    groupeGaming: "Gaming / Stream",
    groupeRetro: "Retro / Arcade",
    groupeFun: "Fun / Cartoon",
    groupeElegant: "Elegant / Modern",
    alignGauche: "Left",
    alignCentre: "Center",
    alignDroite: "Right",
  },
};

export const textes = { fr, en };
