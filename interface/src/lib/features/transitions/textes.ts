// The transitions feature's texts, French and English side by side.
// The English table has the French one's shape, key for key: a key missing or added in one of them
// does not compile. The text lookup merges every part's tables.

const fr = {
  carteTransition: {
    activerTransitions: "Activer les transitions",
    effet: "Effet",
    palette: "Palette",
    videoTransition: "Vidéo de transition",
    logoDefaut: "Logo QIV (défaut)",
    changer: "Changer",
    changerTitle: "Remplacer par une autre vidéo",
    retirer: "Retirer",
    retirerTitle: "Retirer la vidéo et remettre le logo QIV",
    augmenterDuree: "Augmenter la durée",
    diminuerDuree: "Diminuer la durée",
    videoAide: "La vidéo joue pendant {duree}s à chaque changement de scène, avec l'effet CSS superposé.",
    importerVideo: "Importer une vidéo",
    videoAideOptionnel: "Optionnel : importe une vidéo qui se joue à chaque transition. L'effet CSS sélectionné se superpose à la vidéo.",
    apercu: "Aperçu",
    scanlines: "Effet CRT (scanlines) sur la transition",
    desactive: "Les transitions sont désactivées. Le changement de scène est instantané.",
    formatVideoNonSupporte: "Format vidéo non supporté",
    erreurFormat: "Le format .{ext} n'est pas décodable par le moteur web utilisé par la fenêtre de diffusion et par OBS (browser source).\n\nLa vidéo resterait noire dans OBS. Ré-encode-la en .mp4 (H.264) ou .webm (VP9).",
    filtreVideos: "Vidéos",
  },
};

const en: typeof fr = {
  carteTransition: {
    activerTransitions: "Enable transitions",
    effet: "Effect",
    palette: "Palette",
    videoTransition: "Transition video",
    logoDefaut: "QIV logo (default)",
    changer: "Change",
    changerTitle: "Replace with another video",
    retirer: "Remove",
    retirerTitle: "Remove the video and restore the QIV logo",
    augmenterDuree: "Increase duration",
    diminuerDuree: "Decrease duration",
    videoAide: "The video plays for {duree}s on each scene change, with the CSS effect overlaid.",
    importerVideo: "Import a video",
    videoAideOptionnel: "Optional: import a video that plays on every transition. The selected CSS effect is overlaid on the video.",
    apercu: "Preview",
    scanlines: "CRT effect (scanlines) on the transition",
    desactive: "Transitions are off. Scene changes are instant.",
    formatVideoNonSupporte: "Unsupported video format",
    erreurFormat: "The .{ext} format is not decodable by the web engine used by the broadcast window and OBS (browser source).\n\nThe video would stay black in OBS. Re-encode it to .mp4 (H.264) or .webm (VP9).",
    filtreVideos: "Videos",
  },
};

export const textes = { fr, en };
