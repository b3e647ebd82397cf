// The texts of the app controls and of the broadcast page, French and English side by side.
// The English table has the French one's shape, key for key: a key missing or added in one of them
// does not compile. The text lookup merges every part's tables.

const fr = {
  controlesApp: {
    rafraichirTitre: "Rafraîchir la Diffusion — recharge le browser source OBS et l'aperçu",
    rafraichirAria: "Rafraîchir la Diffusion",
    arreterTitre: "Fermer toute l'application Tessaron",
    arreterAria: "Fermer l'application",
    redemarrerTitre: "Redémarrer toute l'application Tessaron de A à Z",
    redemarrerAria: "Redémarrer l'application",
    confirmerArreter: "Fermer toute l'application Tessaron ?",
    confirmerRedemarrer: "Redémarrer toute l'application Tessaron ?",
    redemarrageImpossible: "{erreur} — l'application continue sans redémarrer.",
    confirmation: "Confirmation",
  },
  diffusion: {
    titre: "QIV Diffusion",
    enAttente: "En attente du dashboard…",
  },
};

const en: typeof fr = {
  controlesApp: {
    rafraichirTitre: "Refresh Broadcast — reloads the OBS browser source and preview",
    rafraichirAria: "Refresh Broadcast",
    arreterTitre: "Close the entire Tessaron application",
    arreterAria: "Close application",
    redemarrerTitre: "Restart the entire Tessaron application from scratch",
    redemarrerAria: "Restart application",
    confirmerArreter: "Close the entire Tessaron application?",
    confirmerRedemarrer: "Restart the entire Tessaron application?",
    redemarrageImpossible: "{erreur} — the application keeps running without restarting.",
    confirmation: "Confirmation",
  },
  diffusion: {
    titre: "QIV Broadcast",
    enAttente: "Waiting for the dashboard…",
  },
};

export const textes = { fr, en };
