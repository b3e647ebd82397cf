#include "features/input_viewer/commandes.hpp"

#include "features/input_viewer/capture.hpp"
#include "features/input_viewer/contrat.hpp"
#include "hote/app_handle.hpp"
#include "lib/commandes/registre.hpp"

namespace input_viewer {

void enregistrer_commandes(Registre& registre) {
    registre.fil_principal<Commandes, "input_viewer_demarrer">(&input_viewer_demarrer);
    registre.fil_principal<Commandes, "input_viewer_arreter">(&input_viewer_arreter);
}

}  // namespace input_viewer
