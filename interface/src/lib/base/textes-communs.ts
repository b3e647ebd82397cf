// The notifications' own texts, French and English side by side.
// The English table has the French one's shape, key for key: a key missing or added in one of them
// does not compile. The text lookup merges every part's tables.

const fr = {
  notifications: {
    mediaImporte: "Média importé : {nom}",
    formatNonSupporte: "Format non supporté (images et vidéos uniquement)",
    erreurImportMedia: "Erreur lors de l'import du média",
    fermer: "Fermer",
  },
};

const en: typeof fr = {
  notifications: {
    mediaImporte: "Media imported: {nom}",
    formatNonSupporte: "Unsupported format (images and videos only)",
    erreurImportMedia: "Error importing media",
    fermer: "Close",
  },
};

export const textes = { fr, en };
