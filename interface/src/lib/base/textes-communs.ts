// The notifications' own texts, and those of the notices about the stored files (settings, secrets vault,
// scenes), French and English side by side.
// The English table has the French one's shape, key for key: a key missing or added in one of them
// does not compile. The text lookup merges every part's tables.

const fr = {
  notifications: {
    mediaImporte: "Média importé : {nom}",
    formatNonSupporte: "Format non supporté (images et vidéos uniquement)",
    erreurImportMedia: "Erreur lors de l'import du média",
    fermer: "Fermer",
  },
  stockage: {
    reglagesMisDeCote: "Le fichier de réglages ne pouvait pas être lu ({raison}). Il est gardé sous {chemin} et les réglages repartent des valeurs par défaut : ce que vous changez désormais est enregistré.",
    reglagesIllisibles: "Les réglages n'ont pas pu être ouverts ({erreur}) : les valeurs par défaut sont utilisées et rien de ce que vous changez ne sera enregistré. Le fichier reste tel quel.",
    sauvegardeEchouee: "Vos réglages n'ont pas pu être enregistrés ({erreur}). Vos changements restent affichés mais ne sont pas gardés tant que l'enregistrement échoue.",
    widgetsInconnus: "{n} widget(s) d'un type que cette version ne connaît pas ({types}) ne peuvent pas être affichés. Ils restent tels quels dans vos scènes.",
    coffreCleAbsente: "La clé du coffre des secrets manque dans le trousseau du système : le mot de passe OBS, la clé de stream, la connexion Twitch et la session du Réseau Social ne peuvent pas être lus. Le coffre reste tel quel ({chemin}). Si vous restaurez le trousseau, redémarrez QIV Dashboard pour les retrouver ; sinon, reconnectez Twitch ou saisissez de nouveau le mot de passe OBS : l'ancien coffre sera alors mis de côté.",
    coffreRemplace: "Un nouveau coffre des secrets est créé. L'ancien, dont la clé manque dans le trousseau, est gardé sous {chemin}.",
    coffreMisDeCote: "Le coffre des secrets ne s'ouvrait plus ({raison}). Il est gardé sous {chemin}. Saisissez de nouveau le mot de passe OBS et la clé de stream, puis reconnectez-vous à Twitch et au Réseau Social.",
    raisonSelAbsent: "le fichier salt.txt qui l'accompagnait a disparu",
    raisonCle: "il ne correspond plus à la clé du trousseau, ou il a été modifié",
    raisonEndommage: "le fichier est endommagé",
  },
};

const en: typeof fr = {
  notifications: {
    mediaImporte: "Media imported: {nom}",
    formatNonSupporte: "Unsupported format (images and videos only)",
    erreurImportMedia: "Error importing media",
    fermer: "Close",
  },
  stockage: {
    reglagesMisDeCote: "Your settings file could not be read ({raison}). It is kept as {chemin}, and the settings start again from their defaults: what you change from now on is saved.",
    reglagesIllisibles: "Your settings could not be opened ({erreur}): the defaults are in use and nothing you change will be saved. The file is left as it is.",
    sauvegardeEchouee: "Your settings could not be saved ({erreur}). Your changes stay on screen but are not kept while saving fails.",
    widgetsInconnus: "{n} widget(s) of a kind this version does not know ({types}) cannot be shown. They stay in your scenes as they are.",
    coffreCleAbsente: "The key of the secrets vault is missing from the system keyring: the OBS password, the stream key, the Twitch connection and the Social Network session cannot be read. The vault is kept as it is ({chemin}). If you restore the keyring, restart QIV Dashboard to get them back; otherwise reconnect Twitch or enter the OBS password again, and the old vault will then be set aside.",
    coffreRemplace: "A new secrets vault is started. The old one, whose key is missing from the keyring, is kept as {chemin}.",
    coffreMisDeCote: "The secrets vault could no longer be opened ({raison}). It is kept as {chemin}. Enter the OBS password and the stream key again, then reconnect Twitch and the Social Network.",
    raisonSelAbsent: "the salt.txt file that went with it is gone",
    raisonCle: "it no longer matches the key in the keyring, or it was changed",
    raisonEndommage: "the file is damaged",
  },
};

export const textes = { fr, en };
