#include "app/sortie.hpp"

#include <boost/asio/use_future.hpp>

#include "features/chat/manager/chat_manager.hpp"
#include "features/chat/twitch/chat_twitch.hpp"
#include "lib/journal.hpp"
#include "obs/client/obs_client.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace {

// Each stop gets a bounded wait: a task stuck on a lock must not keep the process from ending.
constexpr auto attente_max = std::chrono::seconds(5);

void attendre_sur(Runtime& runtime, asio::awaitable<void> operation, std::string_view quoi) {
    auto futur = asio::co_spawn(runtime.executeur(), std::move(operation), asio::use_future);
    if (futur.wait_for(attente_max) != std::future_status::ready) {
        journal::attention(journal::cible_racine, "[App] {} : pas terminé après {} s, sortie quand même", quoi,
                           attente_max.count());
    }
}

}  // namespace

void gerer_evenement_run(AppHandle&, const Etats& etats, Runtime& runtime, EvenementRun evenement) {
    if (evenement != EvenementRun::sortie_demandee) return;
    journal::info(journal::cible_racine, "[App] ExitRequested — nettoyage en cours");
    if (auto obs = etats.obtenir<ObsClient>()) {
        attendre_sur(runtime, deconnecter(*obs), "Déconnexion OBS");
    }
    if (auto manager = etats.obtenir<ChatManager>()) {
        attendre_sur(runtime, chat::arreter_chat_twitch(*manager), "Arrêt du chat");
    }
    if (auto serveur = etats.obtenir<ServeurDiffusion>()) serveur->arreter();
}
