#include "features/ecran_attente/commandes.hpp"

#include "features/ecran_attente/audio_obs.hpp"
#include "lib/commandes/registre.hpp"

namespace ecran_attente {

void enregistrer_commandes(Registre& registre) {
    registre.tache("configurer_audio_ecran_attente", &configurer_audio_ecran_attente);
    registre.tache("restaurer_audio_ecran_attente", &restaurer_audio_ecran_attente);
    registre.tache("lister_sources_audio", &lister_sources_audio);
}

}  // namespace ecran_attente
