#include "features/raccourcis_clavier/commandes.hpp"

#include "features/raccourcis_clavier/contrat.hpp"
#include "features/raccourcis_clavier/libelles.hpp"
#include "features/raccourcis_clavier/raccourcis.hpp"
#include "hote/app_handle.hpp"
#include "lib/commandes/registre.hpp"

namespace raccourcis_clavier {

void enregistrer_commandes(Registre& registre) {
    registre.fil_principal<Commandes, "raccourcis_definir">(&raccourcis_definir);
    registre.fil_principal<Commandes, "raccourcis_demarrer">(&raccourcis_demarrer);
    registre.fil_principal<Commandes, "raccourcis_arreter">(&raccourcis_arreter);
    registre.tache<Commandes, "clavier_libelles_touches">(&clavier_libelles_touches);
}

}  // namespace raccourcis_clavier
