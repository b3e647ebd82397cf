// The ecran-attente feature as the features after it see it.
export { mettreAJourConfigEcranAttente } from './store';
