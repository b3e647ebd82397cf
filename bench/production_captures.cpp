// What the page costs OBS at start when it fetches every thumbnail: 30 obs_capturer_source calls at once
// (29 sources of the program scene and the scene itself, each a 320×180 PNG) against the real OBS of
// Debian, started headless by tests/peers/obs_headless.sh. Counters: the wall time of a batch of 30
// (ms), the slowest and the median single capture of the batch (ms), failures.
//
// The calls go through the command bodies, as the page's dispatcher runs them.

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

#include <benchmark/benchmark.h>
#include <boost/asio/use_future.hpp>

#include "aides/banc_commandes.hpp"
#include "aides/obs_reel.hpp"
#include "aides/processus.hpp"
#include "features/obs_connexion/commandes.hpp"
#include "features/sources/commandes.hpp"
#include "aides/app_handle_memoire.hpp"
#include "lib/runtime.hpp"
#include "obs/client/obs_client.hpp"

using namespace std::chrono_literals;
using aides::attendre;

namespace {

asio::awaitable<double> capture_chronometree(std::shared_ptr<ObsClient> client, std::string nom, std::atomic<int>& echecs) {
    const auto debut = std::chrono::steady_clock::now();
    auto image = co_await sources::obs_capturer_source(client, std::move(nom));
    if (!image || image->empty()) ++echecs;
    co_return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
}

void BM_30_captures_simultanees_obs_reel(benchmark::State& state) {
    aides::ObsReel obs;  // before the runtime: its threads join OBS's network namespace
    if (!obs.disponible()) {
        state.SkipWithError("obs absent");
        for (auto _ : state) {
        }
        return;
    }
    Runtime runtime{4, 1};
    auto app = std::make_shared<AppHandleMemoire>();
    auto client = ObsClient::nouveau();
    attendre(runtime, obs_connexion::obs_connecter(client, app, "ws://127.0.0.1:" + obs.infos("PORT"),
                                                   obs.infos("MOT_DE_PASSE")));
    const bool connecte = aides::attendre_que(
        [&] {
            for (const auto& e : app->evenements("obs:connexion")) {
                if (e.charge["etat"] == "connecte") return true;
            }
            return false;
        },
        20s);
    if (!connecte) {
        state.SkipWithError("connexion impossible");
        for (auto _ : state) {
        }
        return;
    }
    std::vector<std::string> noms{"Scene"};
    for (int i = 1; i < 30; ++i) {
        const std::string nom = "Couleur " + std::to_string(i);
        Json donnees{{"sceneName", "Scene"}, {"inputName", nom}, {"inputKind", "color_source_v3"},
                     {"inputSettings", Json{{"color", 4278190080u + static_cast<unsigned>(i) * 8000u},
                                            {"width", 1920}, {"height", 1080}}}};
        attendre(runtime, envoyer_requete(*client, "CreateInput", std::move(donnees)));
        noms.push_back(nom);
    }

    std::vector<double> lots, pires, medianes;
    std::atomic<int> echecs{0};
    for (auto _ : state) {
        const auto debut = std::chrono::steady_clock::now();
        std::vector<std::future<double>> captures;
        for (const auto& nom : noms) {
            captures.push_back(asio::co_spawn(runtime.executeur(), capture_chronometree(client, nom, echecs), asio::use_future));
        }
        std::vector<double> durees;
        for (auto& c : captures) durees.push_back(c.get());
        lots.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count());
        std::sort(durees.begin(), durees.end());
        pires.push_back(durees.back());
        medianes.push_back(durees[durees.size() / 2]);
    }
    const auto mediane = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["lot_de_30_ms_median"] = mediane(lots);
    state.counters["lot_de_30_ms_max"] = lots.empty() ? 0.0 : *std::max_element(lots.begin(), lots.end());
    state.counters["capture_ms_mediane"] = mediane(medianes);
    state.counters["capture_ms_plus_lente"] = mediane(pires);
    state.counters["echecs"] = echecs.load();
    attendre(runtime, deconnecter(*client));
    std::this_thread::sleep_for(50ms);
}
BENCHMARK(BM_30_captures_simultanees_obs_reel)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
