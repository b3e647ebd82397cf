// The wallpaper feature's texts, French and English side by side.
// The English table has the French one's shape, key for key: a key missing or added in one of them
// does not compile. The text lookup merges every part's tables.

const fr = {
  carteWallpaper: {
    recherchePlaceholder: "Rechercher un wallpaper… (ex: cyberpunk city, nature, space)",
    recherche: "Recherche…",
    widgetContexte: "→ Widget : {nom}",
    fondScene: "→ Fond de la scène",
    aucunResultat: "Aucun résultat pour « {recherche} ».",
    tapezRecherche: "Tapez une recherche pour trouver des images libres de droits.",
    rechercheEnCours: "Recherche en cours…",
    image: "Image",
    par: "par {auteur}",
    inconnu: "Inconnu",
    telechargement: "Téléchargement…",
    precedent: "← Précédent",
    suivant: "Suivant →",
    note: "Openverse — licences commercial + modification (CC0, PDM, CC-BY, CC-BY-SA). Attribution stockée avec le fond.",
  },
};

const en: typeof fr = {
  carteWallpaper: {
    recherchePlaceholder: "Search a wallpaper… (e.g. cyberpunk city, nature, space)",
    recherche: "Searching…",
    widgetContexte: "→ Widget: {nom}",
    fondScene: "→ Scene background",
    aucunResultat: "No result for « {recherche} ».",
    tapezRecherche: "Type a search to find royalty-free images.",
    rechercheEnCours: "Searching…",
    image: "Image",
    par: "by {auteur}",
    inconnu: "Unknown",
    telechargement: "Downloading…",
    precedent: "← Previous",
    suivant: "Next →",
    note: "Openverse — commercial + modification licenses (CC0, PDM, CC-BY, CC-BY-SA). Attribution stored with the background.",
  },
};

export const textes = { fr, en };
