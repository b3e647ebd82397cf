#include "lib/enregistrement.hpp"

#include "lib/commandes/registre.hpp"

void enregistrer_toutes_les_commandes(Registre&) {}
