// Cost of reaching a command: selecting it by name, and a whole call of a trivial task command from the
// dispatcher to its answer (decoding one argument, one coroutine, one answer).
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "aides/app_handle_memoire.hpp"
#include "app/enregistrement.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/runtime.hpp"

namespace {

void selection(benchmark::State& etat) {
    const std::string_view noms[] = {"obs_start_stream", "qiv_recuperer_ice", "app_quitter", "OBS_START_STREAM",
                                     "twitch_get_bits_leaderboard", "speedrun_est_actif"};
    Registre registre;
    enregistrer_toutes_les_commandes(registre);
    std::size_t i = 0;
    for (auto _ : etat) {
        benchmark::DoNotOptimize(registre.trouver(noms[i++ % std::size(noms)]));
    }
    etat.SetItemsProcessed(etat.iterations());
}
BENCHMARK(selection);

using CommandesBanc = contrat::Commandes<contrat::Commande<"echo_port", Json, contrat::Argument<"port", std::uint16_t>>>;
asio::awaitable<Resultat<Json>> echo(std::uint16_t port) { co_return Json(port); }

// Keeps `en_vol` calls outstanding, as a busy page would, and counts answers per second.
void appel_tache(benchmark::State& etat) {
    Runtime runtime(static_cast<unsigned>(etat.range(0)), 1);
    Etats etats;
    Registre registre;
    registre.tache<CommandesBanc, "echo_port">(&echo);
    etats.enregistrer(std::static_pointer_cast<AppHandle>(std::make_shared<AppHandleMemoire>()));
    const Environnement environnement{&etats, runtime.executeur()};
    const Json arguments = Json{{"port", 4321}};
    constexpr int en_vol = 64;
    std::mutex mutex;
    std::condition_variable cv;
    int en_cours = 0;
    for (auto _ : etat) {
        {
            std::unique_lock verrou(mutex);
            cv.wait(verrou, [&] { return en_cours < en_vol; });
            ++en_cours;
        }
        gestionnaire_invoke(registre, environnement, Appel{"echo_port", arguments, [&](Resultat<Json>) {
                                                               std::lock_guard verrou(mutex);
                                                               --en_cours;
                                                               cv.notify_one();
                                                           }});
    }
    std::unique_lock verrou(mutex);
    cv.wait(verrou, [&] { return en_cours == 0; });
    etat.SetItemsProcessed(etat.iterations());
}
BENCHMARK(appel_tache)->Arg(1)->Arg(2)->Arg(4)->UseRealTime();

}  // namespace
