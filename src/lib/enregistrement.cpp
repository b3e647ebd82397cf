#include "lib/enregistrement.hpp"

#include "features/app/commandes.hpp"
#include "features/twitch/coffre_commandes.hpp"
#include "features/utilitaires/commandes.hpp"
#include "lib/commandes/registre.hpp"

void enregistrer_toutes_les_commandes(Registre& registre) {
    commandes_app::enregistrer_commandes(registre);
    utilitaires::enregistrer_commandes(registre);
    twitch_coffre::enregistrer_commandes(registre);
}
