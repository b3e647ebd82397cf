// The chat feature as the features after it see it.
export { type LecteurCommandes, MOTS_COMMANDES_INTEGREES } from './commandes-lecteur';
export {
  activerCommande,
  type AuteurCommande,
  desactiverMotSansSauver,
  enregistrerCommande,
  type OptionsCommande,
} from './registre-commandes';
export { echoSur } from './reponses';
export {
  chatConnecte,
  chatConnexionEnCours,
  chatMessages,
  connecterChat,
  deconnecterChat,
  type MessageChat,
  surAvatarRecu,
} from './store';
