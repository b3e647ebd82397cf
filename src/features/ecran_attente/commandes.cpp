#include "features/ecran_attente/commandes.hpp"

#include "features/ecran_attente/audio_obs.hpp"
#include "features/ecran_attente/contrat.hpp"
#include "lib/commandes/registre.hpp"

namespace ecran_attente {

void enregistrer_commandes(Registre& registre) {
    registre.tache<Commandes, "configurer_audio_ecran_attente">(&configurer_audio_ecran_attente);
    registre.tache<Commandes, "restaurer_audio_ecran_attente">(&restaurer_audio_ecran_attente);
    registre.tache<Commandes, "lister_sources_audio">(&lister_sources_audio);
}

}  // namespace ecran_attente
