// The pad-numerique feature's texts, French and English side by side.
// The English table has the French one's shape, key for key: a key missing or added in one of them
// does not compile. The text lookup merges every part's tables.

const fr = {
  padNumerique: {
    mediasIntrouvables: "Pad numérique : médias introuvables dans le dossier des médias — {medias}",
    toucheIntrouvable: "{touche} (plage {plage}) : {nom}",
    description: "Assignez des sons, images ou vidéos à chaque touche du pad numérique. Utilisez + et - du numpad pour naviguer entre les 3 plages de configuration.",
    filtreMedias: "Médias",
    active: "Activé",
    desactive: "Désactivé",
    desactiverBtn: "🔒 Désactiver",
    activerBtn: "🔓 Activer",
    plageConfig: "Plage de configuration",
    plage: "Plage {numero}",
    configPlage: "Configuration — Plage {numero}",
    reserve: "🔇 Réservé",
    plageSuivante: "Plage suivante",
    plagePrecedente: "Plage précédente",
    vide: "🔇 Vide",
    bounce: "Bounce",
    zoom: "Zoom",
    importerMedia: "Importer un média",
    tester: "Tester",
    supprimer: "Supprimer",
    notifFormatNonSupporte: "Format non supporté",
    notifMediaImporte: "{type} importé → touche {touche}",
    notifErreurImport: "Erreur import: {erreur}",
    notifMediaSupprime: "Média supprimé",
    typeAudio: "audio",
    typeImage: "image",
    typeVideo: "vidéo",
  },
};

const en: typeof fr = {
  padNumerique: {
    mediasIntrouvables: "Numeric pad: media missing from the media folder — {medias}",
    toucheIntrouvable: "{touche} (bank {plage}): {nom}",
    description: "Assign sounds, images or videos to each numpad key. Use + and - on the numpad to navigate between the 3 configuration banks.",
    filtreMedias: "Media",
    active: "Enabled",
    desactive: "Disabled",
    desactiverBtn: "🔒 Disable",
    activerBtn: "🔓 Enable",
    plageConfig: "Configuration bank",
    plage: "Bank {numero}",
    configPlage: "Configuration — Bank {numero}",
    reserve: "🔇 Reserved",
    plageSuivante: "Next bank",
    plagePrecedente: "Previous bank",
    vide: "🔇 Empty",
    bounce: "Bounce",
    zoom: "Zoom",
    importerMedia: "Import media",
    tester: "Test",
    supprimer: "Delete",
    notifFormatNonSupporte: "Unsupported format",
    notifMediaImporte: "{type} imported → key {touche}",
    notifErreurImport: "Import error: {erreur}",
    notifMediaSupprime: "Media deleted",
    typeAudio: "audio",
    typeImage: "image",
    typeVideo: "video",
  },
};

export const textes = { fr, en };
