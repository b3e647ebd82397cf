#include "app/enregistrement.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "app/contrat.hpp"

#include "features/app/commandes.hpp"
#include "features/auto_config/auto_config.hpp"
#include "features/camera/commandes.hpp"
#include "features/chat/commandes.hpp"
#include "features/diagnostic/commandes.hpp"
#include "features/ecran_attente/commandes.hpp"
#include "features/fenetre_diffusion/commandes.hpp"
#include "features/input_viewer/commandes.hpp"
#include "features/lancement_applications/commandes.hpp"
#include "features/lecteur_musique/commandes.hpp"
#include "features/medias/commandes.hpp"
#include "features/obs_config/commandes.hpp"
#include "features/obs_connexion/commandes.hpp"
#include "features/profils/commandes.hpp"
#include "features/raccourcis_clavier/commandes.hpp"
#include "features/recording/commandes.hpp"
#include "features/reseau_social/commandes.hpp"
#include "features/sources/commandes.hpp"
#include "features/speedrun/commands/commandes.hpp"
#include "features/streaming/commandes.hpp"
#include "features/twitch/coffre_commandes.hpp"
#include "features/twitch/commandes.hpp"
#include "features/twitch_config/commandes.hpp"
#include "features/utilitaires/commandes.hpp"
#include "lib/commandes/registre.hpp"
#include "serveur/commandes.hpp"

void enregistrer_toutes_les_commandes(Registre& registre) {
    commandes_app::enregistrer_commandes(registre);
    utilitaires::enregistrer_commandes(registre);
    diagnostic::enregistrer_commandes(registre);
    twitch_coffre::enregistrer_commandes(registre);
    obs_connexion::enregistrer_commandes(registre);
    obs_config::enregistrer_commandes(registre);
    profils::enregistrer_commandes(registre);
    recording::enregistrer_commandes(registre);
    streaming::enregistrer_commandes(registre);
    sources::enregistrer_commandes(registre);
    twitch::enregistrer_commandes(registre);
    twitch_config::enregistrer_commandes(registre);
    serveur_diffusion::enregistrer_commandes(registre);
    fenetre_diffusion::enregistrer_commandes(registre);
    medias::enregistrer_commandes(registre);
    lecteur_musique::enregistrer_commandes(registre);
    ecran_attente::enregistrer_commandes(registre);
    input_viewer::enregistrer_commandes(registre);
    raccourcis_clavier::enregistrer_commandes(registre);
    speedrun::enregistrer_commandes(registre);
    reseau_social::enregistrer_commandes(registre);
    chat::enregistrer_commandes(registre);
    auto_config::enregistrer_commandes(registre);
    camera::enregistrer_commandes(registre);
    lancement_applications::enregistrer_commandes(registre);
    if (const auto ecarts = ecarts_registre(registre); !ecarts.empty()) {
        std::fprintf(stderr, "Contrat de la page non tenu :\n%s", ecarts.c_str());
        std::abort();
    }
}

std::string ecarts_registre(const Registre& registre) {
    std::string ecarts;
    const auto declarees = contrat_page().commandes;
    for (const auto& declaree : declarees) {
        if (!registre.est_enregistree(declaree.nom)) ecarts += fmt::format("{} : déclarée sans corps\n", declaree.nom);
    }
    for (const auto& inscription : registre.inscriptions()) {
        if (std::ranges::none_of(declarees, [&](const auto& d) { return d.nom == inscription.nom; })) {
            ecarts += fmt::format("{} : enregistrée hors du contrat\n", inscription.nom);
        }
    }
    return ecarts;
}
