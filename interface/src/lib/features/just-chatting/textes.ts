// The just-chatting feature's texts, French and English side by side.
// The English table has the French one's shape, key for key: a key missing or added in one of them
// does not compile. The text lookup merges every part's tables.

const fr = {
  justChatting: {
    titre: "Mode Just Chatting",
    description: "Active un preset de layout en un clic : la caméra et le chat sont repositionnés, les autres widgets sont masqués, et les cadres SVG sont désactivés. Un titre s'affiche au-dessus de la caméra en diffusion.",
    widgetsScene: "Widgets de la scène",
    camera: "Caméra",
    chat: "Chat",
    avertissement: "Ajoute un widget caméra et/ou un widget chat à ta scène pour utiliser ce mode.",
    titreAuDessus: "Titre affiché au-dessus de la caméra",
    desactiver: "Désactiver Just Chatting",
    activer: "Activer Just Chatting",
    sauvegarder: "Sauvegarder",
    notifWidgetManquant: "Ajoute un widget caméra et/ou chat à ta scène d'abord",
    notifDesactive: "Mode Just Chatting désactivé",
    notifActive: "Mode Just Chatting activé",
    notifSauvegarde: "Configuration sauvegardée",
  },
};

const en: typeof fr = {
  justChatting: {
    titre: "Just Chatting mode",
    description: "Turns on a layout preset in one click: the camera and the chat are moved into place, the other widgets are hidden, and the SVG frames are turned off. A title shows above the camera on the broadcast.",
    widgetsScene: "Scene widgets",
    camera: "Camera",
    chat: "Chat",
    avertissement: "Add a camera widget and/or a chat widget to your scene to use this mode.",
    titreAuDessus: "Title shown above the camera",
    desactiver: "Turn off Just Chatting",
    activer: "Turn on Just Chatting",
    sauvegarder: "Save",
    notifWidgetManquant: "Add a camera and/or chat widget to your scene first",
    notifDesactive: "Just Chatting mode turned off",
    notifActive: "Just Chatting mode turned on",
    notifSauvegarde: "Settings saved",
  },
};

export const textes = { fr, en };
