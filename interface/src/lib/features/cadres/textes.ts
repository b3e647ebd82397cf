// The cadres feature's texts, French and English side by side.
// The English table has the French one's shape, key for key: a key missing or added in one of them
// does not compile. The text lookup merges every part's tables.

const fr = {
  galerieCadres: {
    ongletApp: "Fond de l'app",
    ongletWidgets: "Cadre des widgets",
    rechercher: "Rechercher...",
    aucunCadre: "Aucun cadre",
    cadreActive: "Cadre activé",
    cadreDesactive: "Cadre désactivé",
    animationActive: "Animation activée",
    animationDesactive: "Animation désactivée",
    animationBordureInfo: "Active un trait lumineux qui parcourt la bordure du cadre en continu. Désactivez pour économiser les ressources CPU.",
    epaisseur: "Épaisseur",
    degrade: "Dégradé",
    debut: "Début",
    fin: "Fin",
    couleursNonModifiables: "Les couleurs ne sont pas modifiables pour ce cadre.",
    apercu: "Aperçu",
  },
};

const en: typeof fr = {
  galerieCadres: {
    ongletApp: "App background",
    ongletWidgets: "Widget frame",
    rechercher: "Search...",
    aucunCadre: "No frame",
    cadreActive: "Frame enabled",
    cadreDesactive: "Frame disabled",
    animationActive: "Animation enabled",
    animationDesactive: "Animation disabled",
    animationBordureInfo: "Turns on a light trail that runs along the frame's border without end. Turn it off to save CPU.",
    epaisseur: "Thickness",
    degrade: "Gradient",
    debut: "Start",
    fin: "End",
    couleursNonModifiables: "The colours cannot be changed for this frame.",
    apercu: "Preview",
  },
};

export const textes = { fr, en };
