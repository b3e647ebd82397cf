// Requests through the OBS client: 10,000 GetVersion with 64 in flight, and one-at-a-time round trips
// compared with a bare WebSocket client, against the loopback obs-websocket fake (its own thread, whose
// CPU time is taken out of the client's). Counters: requests per second, p50/p99 latency (µs), the
// client's CPU time per request (µs), the process's context switches per request (the fake's included:
// each one is a thread put to sleep or woken) and the process's peak resident memory (KiB).
//
// Against a real OBS as well: QIV_OBS_URL=ws://127.0.0.1:4455 QIV_OBS_MOT_DE_PASSE=… (run the binary in
// OBS's network namespace, e.g. `nsenter --net=$ESPACE bench_obs_requetes` with tests/peers/obs_headless.sh).

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <future>
#include <thread>

#include <benchmark/benchmark.h>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_future.hpp>

#include "aides/banc_commandes.hpp"
#include "aides/processus.hpp"
#include "fakes/serveur_obs_factice.hpp"
#include "features/obs_connexion/commandes.hpp"
#include "aides/app_handle_memoire.hpp"
#include "lib/runtime.hpp"
#include "obs/client/obs_client.hpp"
#include "reseau/client_websocket.hpp"

using namespace std::chrono_literals;
using aides::attendre;

namespace {

std::chrono::nanoseconds cpu_processus() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

long rss_max_kio() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long commutations() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

// The client's side of a measure: the process's CPU time less the fake's thread, and its context switches.
struct Mesure {
    explicit Mesure(const aides::ServeurObsFactice* f)
        : factice(f), cpu(cpu_processus()), cpu_factice(cpu_du_factice()), commutations_avant(commutations()) {}

    double cpu_us() const {
        const auto client = (cpu_processus() - cpu) - (cpu_du_factice() - cpu_factice);
        return std::chrono::duration<double, std::micro>(client).count();
    }
    double commutations_faites() const { return static_cast<double>(commutations() - commutations_avant); }

private:
    std::chrono::nanoseconds cpu_du_factice() const { return factice ? factice->temps_cpu() : std::chrono::nanoseconds{}; }

    const aides::ServeurObsFactice* factice;
    std::chrono::nanoseconds cpu;
    std::chrono::nanoseconds cpu_factice;
    long commutations_avant;
};

// p50 and p99 of latencies in µs.
void quantiles(benchmark::State& state, std::vector<double> latences) {
    if (latences.empty()) return;
    std::sort(latences.begin(), latences.end());
    state.counters["p50_us"] = latences[latences.size() / 2];
    state.counters["p99_us"] = latences[latences.size() * 99 / 100];
}

// A connected client for one benchmark, on the program's own runtime (one worker per core).
struct Banc {
    Runtime runtime{};
    std::shared_ptr<AppHandleMemoire> app = std::make_shared<AppHandleMemoire>();
    std::shared_ptr<ObsClient> client = ObsClient::nouveau();

    bool connecter(const std::string& url, const std::string& mot_de_passe) {
        auto r = attendre(runtime, obs_connexion::obs_connecter(client, app, url, mot_de_passe));
        if (!r) return false;
        return aides::attendre_que(
            [&] {
                for (const auto& e : app->evenements("obs:connexion")) {
                    if (e.charge["etat"] == "connecte") return true;
                }
                return false;
            },
            5s);
    }
    ~Banc() { attendre(runtime, deconnecter(*client)); }
};

asio::awaitable<void> travailleur(ObsClient& client, std::atomic<int>& restantes, std::vector<double>& latences,
                                  std::atomic<int>& echecs) {
    for (;;) {
        const int n = restantes.fetch_sub(1);
        if (n <= 0) co_return;
        const auto debut = std::chrono::steady_clock::now();
        auto r = co_await envoyer_requete(client, "GetVersion", Json::object());
        const auto fin = std::chrono::steady_clock::now();
        if (!r) ++echecs;
        latences[static_cast<std::size_t>(n - 1)] = std::chrono::duration<double, std::micro>(fin - debut).count();
    }
}

void mesurer_en_vol(benchmark::State& state, const std::string& url, const std::string& mot_de_passe,
                    const aides::ServeurObsFactice* factice) {
    constexpr int total = 10000;
    constexpr int en_vol = 64;
    Banc banc;
    if (!banc.connecter(url, mot_de_passe)) {
        state.SkipWithError("connexion impossible");
        return;
    }
    for (auto _ : state) {
        std::vector<double> latences(total);
        std::atomic<int> restantes{total}, echecs{0};
        const Mesure mesure(factice);
        const auto debut = std::chrono::steady_clock::now();
        std::vector<std::future<void>> travailleurs;
        for (int i = 0; i < en_vol; ++i) {
            travailleurs.push_back(asio::co_spawn(banc.runtime.executeur(),
                                                  travailleur(*banc.client, restantes, latences, echecs),
                                                  asio::use_future));
        }
        for (auto& t : travailleurs) t.get();
        const auto duree = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        state.counters["cpu_client_us_par_requete"] = mesure.cpu_us() / total;
        state.counters["commutations_par_requete"] = mesure.commutations_faites() / total;
        state.counters["requetes_par_s"] = total / duree;
        quantiles(state, std::move(latences));
        state.counters["echecs"] = echecs.load();
    }
    state.counters["rss_max_kio"] = static_cast<double>(rss_max_kio());
}

void BM_GetVersion_64_en_vol_factice(benchmark::State& state) {
    aides::ServeurObsFactice factice;
    mesurer_en_vol(state, factice.url(), "", &factice);
}
BENCHMARK(BM_GetVersion_64_en_vol_factice)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GetVersion_64_en_vol_obs_reel(benchmark::State& state) {
    const char* url = std::getenv("QIV_OBS_URL");
    if (!url) {
        state.SkipWithError("QIV_OBS_URL absent : pas d'OBS réel");
        for (auto _ : state) {
        }
        return;
    }
    const char* mdp = std::getenv("QIV_OBS_MOT_DE_PASSE");
    mesurer_en_vol(state, url, mdp ? mdp : "", nullptr);
}
BENCHMARK(BM_GetVersion_64_en_vol_obs_reel)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void compter_aller_retour(benchmark::State& state, const Mesure& mesure, std::vector<double> latences) {
    const auto n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["cpu_client_us_par_requete"] = mesure.cpu_us() / n;
    state.counters["commutations_par_requete"] = mesure.commutations_faites() / n;
    quantiles(state, std::move(latences));
}

// One request at a time through the OBS client.
void BM_AllerRetour_client_obs(benchmark::State& state) {
    aides::ServeurObsFactice factice;
    Banc banc;
    if (!banc.connecter(factice.url(), "")) {
        state.SkipWithError("connexion impossible");
        return;
    }
    std::vector<double> latences;
    const Mesure mesure(&factice);
    for (auto _ : state) {
        const auto debut = std::chrono::steady_clock::now();
        auto r = attendre(banc.runtime, envoyer_requete(*banc.client, "GetVersion", Json::object()));
        latences.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - debut).count());
        if (!r) state.SkipWithError("requête échouée");
    }
    compter_aller_retour(state, mesure, std::move(latences));
}
BENCHMARK(BM_AllerRetour_client_obs)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same round trip with the bare WebSocket client: send the request text, wait for the reply text.
asio::awaitable<bool> aller_retour_nu(reseau::ConnexionWs& connexion, std::string texte) {
    auto envoi = co_await connexion.envoyer_texte(std::move(texte));
    if (!envoi) co_return false;
    auto recu = co_await connexion.recevoir();
    co_return recu.has_value();
}

asio::awaitable<std::unique_ptr<reseau::ConnexionWs>> ouvrir_identifie(std::string url) {
    auto connexion = co_await reseau::ConnexionWs::ouvrir(co_await asio::this_coro::executor, url);
    if (!connexion) co_return nullptr;
    co_await (*connexion)->recevoir();  // Hello
    co_await (*connexion)->envoyer_texte(R"({"d":{"eventSubscriptions":0,"rpcVersion":1},"op":1})");
    co_await (*connexion)->recevoir();  // Identified
    co_return std::move(*connexion);
}

// The bare client on a runtime of `state.range(0)` workers (0: one per core, the program's and the OBS
// client's bench's).
void BM_AllerRetour_websocket_nu(benchmark::State& state) {
    aides::ServeurObsFactice factice;
    Runtime runtime{static_cast<unsigned>(state.range(0)), 1};
    auto strand = asio::make_strand(runtime.executeur());
    auto connexion = asio::co_spawn(strand, ouvrir_identifie(factice.url()), asio::use_future).get();
    if (!connexion) {
        state.SkipWithError("connexion impossible");
        return;
    }
    std::uint64_t n = 0;
    std::vector<double> latences;
    const Mesure mesure(&factice);
    for (auto _ : state) {
        const auto debut = std::chrono::steady_clock::now();
        const std::string texte = R"({"op":6,"d":{"requestData":{},"requestId":"nu-)" + std::to_string(++n) +
                                  R"(","requestType":"GetVersion"}})";
        if (!asio::co_spawn(strand, aller_retour_nu(*connexion, texte), asio::use_future).get()) {
            state.SkipWithError("aller-retour échoué");
        }
        latences.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - debut).count());
    }
    compter_aller_retour(state, mesure, std::move(latences));
    asio::post(strand, [c = connexion.release()] { delete c; });
    std::this_thread::sleep_for(20ms);
}
BENCHMARK(BM_AllerRetour_websocket_nu)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
