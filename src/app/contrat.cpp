#include "app/contrat.hpp"

#include <span>

#include "features/app/contrat.hpp"
#include "features/auto_config/contrat.hpp"
#include "features/camera/contrat.hpp"
#include "features/chat/contrat.hpp"
#include "features/chat/twitch/irc/evenements.hpp"
#include "features/diagnostic/contrat.hpp"
#include "features/ecran_attente/contrat.hpp"
#include "features/fenetre_diffusion/contrat.hpp"
#include "features/input_viewer/capture.hpp"
#include "features/input_viewer/contrat.hpp"
#include "features/input_viewer/manettes.hpp"
#include "features/lancement_applications/contrat.hpp"
#include "features/lecteur_musique/contrat.hpp"
#include "features/medias/contrat.hpp"
#include "features/obs_config/contrat.hpp"
#include "features/obs_connexion/contrat.hpp"
#include "features/profils/contrat.hpp"
#include "features/raccourcis_clavier/contrat.hpp"
#include "features/recording/contrat.hpp"
#include "features/reseau_social/contrat.hpp"
#include "features/sources/contrat.hpp"
#include "features/speedrun/contrat.hpp"
#include "features/speedrun/engine/timer/evenements.hpp"
#include "features/streaming/contrat.hpp"
#include "features/twitch/contrat.hpp"
#include "features/twitch_config/contrat.hpp"
#include "features/utilitaires/contrat.hpp"
#include "hote/canaux_sync.hpp"
#include "hote/fermeture_page.hpp"
#include "hote/glisser_deposer.hpp"
#include "hote/plugins/operations.hpp"
#include "obs/client/evenements.hpp"
#include "serveur/contrat.hpp"

namespace {

// Every feature's commands, in the order the features register them.
using CommandesPage = contrat::Joindre<
    commandes_app::Commandes, utilitaires::Commandes, diagnostic::Commandes, obs_connexion::Commandes,
    obs_config::Commandes, profils::Commandes, recording::Commandes, streaming::Commandes, sources::Commandes,
    twitch::Commandes, twitch_config::Commandes, serveur_diffusion::Commandes, fenetre_diffusion::Commandes,
    medias::Commandes, lecteur_musique::Commandes, ecran_attente::Commandes, input_viewer::Commandes,
    raccourcis_clavier::Commandes, speedrun::Commandes, reseau_social::Commandes, chat::Commandes,
    auto_config::Commandes, camera::Commandes, lancement_applications::Commandes>;

consteval bool noms_uniques(std::span<const contrat::CommandeDeclaree> commandes) {
    for (std::size_t i = 0; i < commandes.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (commandes[i].nom == commandes[j].nom) return false;
        }
    }
    return true;
}
static_assert(noms_uniques(CommandesPage::declarees), "a command is declared by two features");

constexpr contrat::EvenementDeclare evenements[] = {
    contrat::evenement(obs::evenement_connexion),
    contrat::evenement(obs::evenement_scene_change),
    contrat::evenement(obs::evenement_scenes_modifiees),
    contrat::evenement(obs::evenement_profil_change),
    contrat::evenement(obs::evenement_stream_change),
    contrat::evenement(obs::evenement_record_change),
    contrat::evenement(chat::evenement_connexion),
    contrat::evenement(chat::evenement_message),
    contrat::evenement(chat::evenement_presence),
    contrat::evenement(chat::evenement_avatar),
    contrat::evenement(input_viewer::evenement_clavier),
    contrat::evenement(input_viewer::evenement_souris),
    contrat::evenement(input_viewer::evenement_manette),
    contrat::evenement(raccourcis_clavier::evenement_declenche),
    contrat::evenement(speedrun::evenement_speedrun),
    contrat::evenement(evenement_glisser_deposer),
    contrat::evenement(evenement_fermeture_page),
};

static_assert(noms_uniques(plugins::Operations::declarees), "a plugin operation is declared twice");

constexpr contrat::Contrat contrat_declare{CommandesPage::declarees, evenements, plugins::Operations::declarees,
                                          canaux_synchronisation};

}  // namespace

const contrat::Contrat& contrat_page() { return contrat_declare; }
