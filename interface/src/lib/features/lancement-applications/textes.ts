// The lancement-applications feature's texts, French and English side by side.
// The English table has the French one's shape, key for key: a key missing or added in one of them
// does not compile. The text lookup merges every part's tables.

const fr = {
  lancementApplications: {
    placeholderRecherche: "Rechercher une application…",
    chargement: "Chargement…",
    aucuneApplication: "Aucune application trouvée dans le menu des applications.",
    aucunResultat: "Aucun résultat pour « {recherche} ».",
    obsNonConnecte: "OBS non connecté — la capture ne peut pas être créée.",
    selectionnerWidget: "Sélectionnez un widget dans le canvas pour y incruste l'application.",
    lancerDansWidget: "Lancer dans le widget",
    lancerSeul: "Lancer seul",
  },
};

const en: typeof fr = {
  lancementApplications: {
    placeholderRecherche: "Search for an application…",
    chargement: "Loading…",
    aucuneApplication: "No application found in the applications menu.",
    aucunResultat: "No results for \"{recherche}\".",
    obsNonConnecte: "OBS not connected — capture cannot be created.",
    selectionnerWidget: "Select a widget on the canvas to overlay the application.",
    lancerDansWidget: "Launch in widget",
    lancerSeul: "Launch standalone",
  },
};

export const textes = { fr, en };
