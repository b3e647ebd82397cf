// The card layer's texts, French and English side by side.
// The English table has the French one's shape, key for key: a key missing or added in one of them
// does not compile. The text lookup merges every part's tables.

const fr = {
  carteFlottante: {
    fermer: "Fermer",
    reduire: "Réduire",
    agrandir: "Agrandir",
    restaurer: "Restaurer",
    basculerThemeAria: "Basculer entre thème et transparent",
    modeThemeTitre: "Mode thème (style app) — cliquer pour transparent",
    modeTransparentTitre: "Mode transparent — cliquer pour thème",
    scanlinesAria: "Activer ou désactiver les scanlines CRT",
    scanlinesActivesTitre: "Scanlines CRT activées — cliquer pour désactiver",
    scanlinesDesactiveesTitre: "Scanlines CRT désactivées — cliquer pour activer",
    fermerCarteAria: "Fermer la carte",
    redimensionnerAria: "Redimensionner la carte",
  },
  calqueCartesFlottantes: {
    fermerToutAria: "Fermer toutes les cartes",
    echecChargement: "Échec du chargement",
    chargement: "Chargement…",
    vosScenesObs: "Vos scènes OBS ({count})",
    captureMiniatures: "Capture des miniatures…",
    aucuneScene: "Aucune scène dans OBS",
    sceneAria: "Scène {nom}",
    active: "Active",
    rafraichir: "Rafraîchir",
    autoConfig: "Auto-config :",
    largeur: "Largeur",
    hauteur: "Hauteur",
    retour: "← Retour",
    creer: "Créer",
    presetDefaut: "Par défaut",
    presetPersonnalise: "Personnalisé",
  },
};

const en: typeof fr = {
  carteFlottante: {
    fermer: "Close",
    reduire: "Minimize",
    agrandir: "Maximize",
    restaurer: "Restore",
    basculerThemeAria: "Toggle between theme and transparent",
    modeThemeTitre: "Theme mode (app style) — click for transparent",
    modeTransparentTitre: "Transparent mode — click for theme",
    scanlinesAria: "Enable or disable CRT scanlines",
    scanlinesActivesTitre: "CRT scanlines enabled — click to disable",
    scanlinesDesactiveesTitre: "CRT scanlines disabled — click to enable",
    fermerCarteAria: "Close card",
    redimensionnerAria: "Resize card",
  },
  calqueCartesFlottantes: {
    fermerToutAria: "Close all cards",
    echecChargement: "Loading failed",
    chargement: "Loading…",
    vosScenesObs: "Your OBS scenes ({count})",
    captureMiniatures: "Capturing thumbnails…",
    aucuneScene: "No scenes in OBS",
    sceneAria: "Scene {nom}",
    active: "Active",
    rafraichir: "Refresh",
    autoConfig: "Auto-config:",
    largeur: "Width",
    hauteur: "Height",
    retour: "← Back",
    creer: "Create",
    presetDefaut: "Default",
    presetPersonnalise: "Custom",
  },
};

export const textes = { fr, en };
