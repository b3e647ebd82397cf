#include "app/sortie.hpp"

#include "features/chat/manager/chat_manager.hpp"
#include "features/chat/twitch/chat_twitch.hpp"
#include "lib/attente_fil.hpp"
#include "lib/journal.hpp"
#include "obs/client/obs_client.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace {

// Each stop gets a bounded wait: a task stuck on a lock must not keep the process from ending.
constexpr auto attente_max = std::chrono::seconds(5);

// The stops own what they stop: one that outlasts its wait still finds it.
asio::awaitable<void> deconnecter_obs(std::shared_ptr<ObsClient> obs) { co_await deconnecter(*obs); }
asio::awaitable<void> arreter_chat(std::shared_ptr<ChatManager> manager) { co_await chat::arreter_chat_twitch(*manager); }

void attendre_sur(Runtime& runtime, Horloge& horloge, asio::awaitable<void> operation, std::string_view quoi) {
    if (!attendre_au_plus(runtime.executeur(), std::move(operation), horloge, horloge.maintenant() + attente_max)) {
        journal::attention(journal::cible_racine, "[App] {} : pas terminé après {} s, sortie quand même", quoi,
                           attente_max.count());
    }
}

}  // namespace

void gerer_evenement_run(AppHandle&, const Etats& etats, Runtime& runtime, EvenementRun evenement, Horloge& horloge) {
    if (evenement != EvenementRun::sortie_demandee) return;
    journal::info(journal::cible_racine, "[App] ExitRequested — nettoyage en cours");
    if (auto obs = etats.obtenir<ObsClient>()) attendre_sur(runtime, horloge, deconnecter_obs(std::move(obs)), "Déconnexion OBS");
    // After any start of the chat still under way: it goes through the chat's series too.
    if (auto manager = etats.obtenir<ChatManager>()) attendre_sur(runtime, horloge, arreter_chat(std::move(manager)), "Arrêt du chat");
    if (auto serveur = etats.obtenir<ServeurDiffusion>()) serveur->arreter();
}
