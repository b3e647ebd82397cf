// The reseau-social feature's texts, French and English side by side.
// The English table has the French one's shape, key for key: a key missing or added in one of them
// does not compile. The text lookup merges every part's tables.

const fr = {
  adresseServiceSocial: {
    titreNonDefinie: "Adresse du service communautaire non définie",
    explication: "Les requêtes partent vers l'adresse par défaut {adresse}, où aucun service ne répond sur la plupart des machines. Saisissez l'adresse de l'API du service communautaire.",
    api: "Adresse de l'API",
    ws: "Adresse WebSocket (facultative)",
    enregistrer: "Enregistrer",
    actuelle: "Service : {adresse}",
    modifier: "Modifier",
    invalide: "Une adresse commence par http:// ou https://.",
    wsInvalide: "L'adresse WebSocket doit être sur l'hôte de l'API, en ws:// sur cette machine et wss:// ailleurs.",
    enregistree: "Adresse du service communautaire enregistrée",
  },
};

const en: typeof fr = {
  adresseServiceSocial: {
    titreNonDefinie: "Community service address not set",
    explication: "Requests go to the default address {adresse}, where no service answers on most machines. Enter the address of the community service's API.",
    api: "API address",
    ws: "WebSocket address (optional)",
    enregistrer: "Save",
    actuelle: "Service: {adresse}",
    modifier: "Change",
    invalide: "An address starts with http:// or https://.",
    wsInvalide: "The WebSocket address must be on the API's host, with ws:// on this machine and wss:// elsewhere.",
    enregistree: "Community service address saved",
  },
};

export const textes = { fr, en };
