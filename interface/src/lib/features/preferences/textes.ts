// The interface preferences' texts, French and English side by side.
// The English table has the French one's shape, key for key: a key missing or added in one of them
// does not compile. The text lookup merges every part's tables.

const fr = {
  formatsDate: {
    compact: "Date",
    normal: "Date + Heure",
    complet: "Complet",
    millisecondes: "Précis (ms)",
  },
  taillesUi: {
    compact: "A",
    normal: "A+",
    large: "A++",
  },
};

const en: typeof fr = {
  formatsDate: {
    compact: "Date",
    normal: "Date + Time",
    complet: "Full",
    millisecondes: "Precise (ms)",
  },
  taillesUi: {
    compact: "A",
    normal: "A+",
    large: "A++",
  },
};

export const textes = { fr, en };
