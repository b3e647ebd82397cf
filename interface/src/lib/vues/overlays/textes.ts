// The overlays' texts, French and English side by side.
// The English table has the French one's shape, key for key: a key missing or added in one of them
// does not compile. The text lookup merges every part's tables.

const fr = {
  presentationOverlay: {
    favori: "★ Favori",
    misEnAvant: "⚡ Mis en avant",
    messages: "messages",
    visite: "visite",
    visites: "visites",
    depuis: "depuis {date}",
    clips: "Clips",
    vues: "vues",
    chaineDepuis: "Chaîne depuis {date}",
    fermer: "Fermer",
    tessaron: "Tessaron",
  },
  ecranAttenteOverlay: {
    programme: "Programme",
    chatAvenir: "Chat — intégration à venir",
  },
  clipBienvenueOverlay: {
    bienvenueDefaut: "Bienvenue {pseudo} !",
  },
  commandeOverlay: {
    viewer: "Viewer",
  },
  padNumeriqueOverlay: {
    alt: "Pad numérique",
  },
  planningOverlay: {
    titre: "📆 Planning",
    aujourdhui: "Aujourd'hui",
    cetteSemaine: "Cette semaine",
    aVenir: "À venir",
    aucunEvenement: "Aucun événement prévu",
  },
  bandeauPremierMessage: {
    premierMessage: "Premier message",
  },
};

const en: typeof fr = {
  presentationOverlay: {
    favori: "★ Favorite",
    misEnAvant: "⚡ Featured",
    messages: "messages",
    visite: "visit",
    visites: "visits",
    depuis: "since {date}",
    clips: "Clips",
    vues: "views",
    chaineDepuis: "Channel since {date}",
    fermer: "Close",
    tessaron: "Tessaron",
  },
  ecranAttenteOverlay: {
    programme: "Schedule",
    chatAvenir: "Chat — integration coming soon",
  },
  clipBienvenueOverlay: {
    bienvenueDefaut: "Welcome {pseudo}!",
  },
  commandeOverlay: {
    viewer: "Viewer",
  },
  padNumeriqueOverlay: {
    alt: "Number pad",
  },
  planningOverlay: {
    titre: "📆 Schedule",
    aujourdhui: "Today",
    cetteSemaine: "This week",
    aVenir: "Upcoming",
    aucunEvenement: "No events scheduled",
  },
  bandeauPremierMessage: {
    premierMessage: "First message",
  },
};

export const textes = { fr, en };
