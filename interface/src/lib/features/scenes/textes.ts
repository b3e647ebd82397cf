// The scenes feature's texts, French and English side by side.
// The English table has the French one's shape, key for key: a key missing or added in one of them
// does not compile. The text lookup merges every part's tables.

const fr = {
  panelWidgets: {
    titre: "Vos widgets ({n})",
    confirmer: "Confirmer ?",
    toutVider: "Tout vider",
    aucunWidget: "Aucun widget",
    aucunWidgetAide: "Créez-en un depuis la section « Widget » de la sidebar.",
    premierPlanTitle: "Mettre au premier plan",
    premierPlan: "Premier plan",
    arrierePlanTitle: "Mettre en arrière-plan",
    arrierePlan: "Arrière-plan",
    supprimerTitle: "Supprimer ce widget",
    supprimer: "Supprimer",
  },
};

const en: typeof fr = {
  panelWidgets: {
    titre: "Your widgets ({n})",
    confirmer: "Confirm?",
    toutVider: "Clear all",
    aucunWidget: "No widget",
    aucunWidgetAide: "Create one from the sidebar’s “Widget” section.",
    premierPlanTitle: "Bring to front",
    premierPlan: "Front",
    arrierePlanTitle: "Send to back",
    arrierePlan: "Back",
    supprimerTitle: "Delete this widget",
    supprimer: "Delete",
  },
};

export const textes = { fr, en };
