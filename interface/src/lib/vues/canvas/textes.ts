// The canvas's texts, French and English side by side.
// The English table has the French one's shape, key for key: a key missing or added in one of them
// does not compile. The text lookup merges every part's tables.

const fr = {
  widget: {
    videoBadgeTitle: "Widget média vidéo — lecture en diffusion uniquement",
    videoBadgeText: "Widget média vidéo",
    mediaAlt: "média",
    videText: "Widget vide",
    trouObsTitle: "Ce widget est un trou OBS — transparent en diffusion",
    resizeAria: "Redimensionner",
    cameraParDefaut: "Caméra USB",
    cameraApercu: "Aperçu dans OBS (source native)",
    cameraDevice: "Device: {id}",
    cameraDefaut: "Caméra par défaut",
  },
  alignmentGuides: {
    centre: "Centre",
  },
  compositionCanvas: {
    fondVideoBadgeTitle: "Fond vidéo en lecture en boucle",
    fondVideoBadgeText: "VIDÉO",
    fondAlt: "Fond de la scène",
  },
  canvas: {
    connexionEnCours: "Connexion OBS en cours…",
    obsNonConnecteErreurVoir: "OBS non connecté — voir les connexions",
    obsNonConnecteErreurLancer: "OBS non connecté — lancez OBS et connectez-vous",
    obsNonConnecteConfigurer: "OBS non connecté — configurez la connexion dans « Connexions »",
    centre: "CENTRE",
    fondVideo: "Fond vidéo",
    fondVideoTitre: "Vidéo — lecture en diffusion uniquement",
    fondAlt: "Fond",
  },
  objectifsDashboard: {
    objectifGlisser: "Objectif — glisser pour déplacer",
    redimensionnerObjectif: "Redimensionner l'objectif",
    compteurViewersGlisser: "Compteur de viewers — glisser pour déplacer",
    redimensionnerCompteurViewers: "Redimensionner le compteur de viewers",
  },
};

const en: typeof fr = {
  widget: {
    videoBadgeTitle: "Video media widget — plays on stream only",
    videoBadgeText: "Video media widget",
    mediaAlt: "media",
    videText: "Empty widget",
    trouObsTitle: "This widget is an OBS hole — transparent on stream",
    resizeAria: "Resize",
    cameraParDefaut: "USB camera",
    cameraApercu: "Preview in OBS (native source)",
    cameraDevice: "Device: {id}",
    cameraDefaut: "Default camera",
  },
  alignmentGuides: {
    centre: "Centre",
  },
  compositionCanvas: {
    fondVideoBadgeTitle: "Background video playing in a loop",
    fondVideoBadgeText: "VIDEO",
    fondAlt: "Scene background",
  },
  canvas: {
    connexionEnCours: "Connecting to OBS…",
    obsNonConnecteErreurVoir: "OBS not connected — view connections",
    obsNonConnecteErreurLancer: "OBS not connected — launch OBS and connect",
    obsNonConnecteConfigurer: "OBS not connected — configure the connection in \"Connections\"",
    centre: "CENTER",
    fondVideo: "Video background",
    fondVideoTitre: "Video — plays on stream only",
    fondAlt: "Background",
  },
  objectifsDashboard: {
    objectifGlisser: "Goal — drag to move",
    redimensionnerObjectif: "Resize goal",
    compteurViewersGlisser: "Viewer counter — drag to move",
    redimensionnerCompteurViewers: "Resize viewer counter",
  },
};

export const textes = { fr, en };
