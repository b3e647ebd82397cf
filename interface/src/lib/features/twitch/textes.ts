// The twitch feature's texts, French and English side by side.
// The English table has the French one's shape, key for key: a key missing or added in one of them
// does not compile. The text lookup merges every part's tables.

const fr = {
  clientIdTwitch: {
    titre: "Client-Id Twitch manquant",
    explication: "Pour se connecter, QIV a besoin du Client-Id public de votre application Twitch (lettres et chiffres). Enregistrez une application sur dev.twitch.tv/console (type de client « Public »), puis collez son Client-Id ici.",
    libelle: "Client-Id de l'application Twitch",
    enregistrer: "Enregistrer",
    invalide: "Un Client-Id ne contient que des lettres et des chiffres.",
    enregistre: "Client-Id Twitch enregistré",
    echecSauvegarde: "Le Client-Id n'a pas pu être enregistré : {erreur}",
    actuel: "Client-Id de l'application : {valeur}",
    modifier: "Modifier",
  },
};

const en: typeof fr = {
  clientIdTwitch: {
    titre: "Twitch Client-Id missing",
    explication: "To sign in, QIV needs the public Client-Id of your Twitch application (letters and digits). Register an application at dev.twitch.tv/console (client type \"Public\"), then paste its Client-Id here.",
    libelle: "Client-Id of the Twitch application",
    enregistrer: "Save",
    invalide: "A Client-Id holds only letters and digits.",
    enregistre: "Twitch Client-Id saved",
    echecSauvegarde: "The Client-Id could not be saved: {erreur}",
    actuel: "Application Client-Id: {valeur}",
    modifier: "Change",
  },
};

export const textes = { fr, en };
