// What the auto-splitter engine costs against the fake game, with a script of seven blocks reading four
// state variables (a counter, a loading flag, a pointer chain, a text):
//   BM_cycle: one engine cycle, game attached, run under way (update, isLoading, reset and split run);
//     instructions per cycle, under callgrind, counting only inside the cycle:
//       valgrind --tool=callgrind --toggle-collect='speedrun::tick_moteur(speedrun::MoteurAsl&)' \
//         build-bench/bench/bench_speedrun_tick --benchmark_filter=BM_cycle
//       then the total of the "Ir" events divided by the 2000 cycles
//   BM_memoire_longue_duree: the engine thread ticking for QIV_BENCH_DUREE_S seconds (60 by default)
//     against a game whose counter moves four times a second; the resident memory is written to
//     standard error every QIV_BENCH_PAS_S seconds (10 by default); counters: resident memory after the
//     first ten seconds and at the end, its largest value, cycles run (events "time" received).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fmt/format.h>
#include <iostream>
#include <thread>

#include "aides/aides.hpp"
#include "aides/jeu_factice.hpp"
#include "features/speedrun/commands/commandes.hpp"
#include "features/speedrun/engine/asl_engine/moteur.hpp"
#include "features/speedrun/engine/asl_engine/tick.hpp"
#include "hote/app_handle.hpp"

using namespace std::chrono_literals;

namespace {

std::string script_banc(const aides::JeuFactice& jeu) {
    return fmt::format(R"(state("{}") {{
    int compteur : 0x{:x};
    bool chargement : 0x{:x};
    int chaine : 0x{:x}, 0x0, 0x{:x}, 0x{:x};
    string32 nom : 0x{:x};
}}
startup {{ vars.cycles = 0; }}
init {{ vars.depart = current.compteur; }}
update {{ vars.cycles++; }}
start {{ return current.compteur > old.compteur; }}
split {{ return current.compteur > old.compteur && current.chaine == 100 + current.compteur; }}
isLoading {{ return current.chargement; }}
reset {{ return current.nom != "Niveau 1"; }}
)",
                       jeu.nom(), jeu.decalage("compteur"), jeu.decalage("chargement"), jeu.decalage("racine"),
                       jeu.decalage("suivant"), jeu.decalage("valeur"), jeu.decalage("nom_utf8"));
}

long rss_kio() {
    const auto statut = aides::lire_fichier("/proc/self/status");
    const auto pos = statut.find("VmRSS:");
    return pos == std::string::npos ? -1 : std::atol(statut.c_str() + pos + 6);
}

// A host that counts the events and keeps none of them.
class HoteComptant final : public AppHandle {
public:
    std::atomic<long> temps{0};
    void emettre(std::string_view, const Json& charge) override {
        if (charge.value("type", "") == "time") ++temps;
    }
    Resultat<std::filesystem::path> dossier(DossierApp) const override { return echec("sans dossier"); }
    asio::awaitable<bool> fenetre_existe(std::string) override { co_return false; }
    asio::awaitable<Resultat<void>> ouvrir_fenetre(OptionsFenetre) override { co_return echec("sans fenêtre"); }
    asio::awaitable<Resultat<void>> focaliser_fenetre(std::string) override { co_return echec("sans fenêtre"); }
    asio::awaitable<Resultat<void>> fermer_fenetre(std::string) override { co_return echec("sans fenêtre"); }
    asio::awaitable<Resultat<void>> recharger_fenetre(std::string) override { co_return echec("sans fenêtre"); }
    asio::awaitable<Resultat<void>> dimensionner_fenetre(std::string, int, int) override { co_return echec("sans fenêtre"); }
    std::shared_ptr<Magasins> magasins() const override { return nullptr; }
    std::shared_ptr<Coffres> coffres() const override { return nullptr; }
    void quitter(int) override {}
    asio::awaitable<Resultat<void>> redemarrer() override { co_return echec("sans redémarrage"); }
};

void BM_cycle(benchmark::State& state) {
    aides::JeuFactice jeu({.periode = 250ms});
    aides::DossierTemporaire dossier;
    aides::ecrire_fichier(dossier / "banc.asl", script_banc(jeu));
    auto moteur = speedrun::creer_moteur_asl();
    if (!speedrun::charger_script(moteur, (dossier / "banc.asl").string())) return state.SkipWithError("script");
    speedrun::demarrer_moteur(moteur, {0, true, true, false});
    for (int i = 0; i < 100 && !moteur.init_done; ++i) speedrun::tick_moteur(moteur);
    if (!moteur.init_done) return state.SkipWithError("jeu introuvable");
    speedrun::appliquer_action(moteur, speedrun::ActionManuelle::Start);
    long evenements = 0;
    for (auto _ : state) {
        if (speedrun::tick_moteur(moteur)) ++evenements;
    }
    state.counters["evenements"] = static_cast<double>(evenements);
}
BENCHMARK(BM_cycle)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_memoire_longue_duree(benchmark::State& state) {
    const auto lire_s = [](const char* nom, int defaut) {
        const char* v = std::getenv(nom);
        return std::chrono::seconds(v ? std::atoi(v) : defaut);
    };
    const auto duree = lire_s("QIV_BENCH_DUREE_S", 60);
    const auto pas = lire_s("QIV_BENCH_PAS_S", 10);
    aides::JeuFactice jeu({.periode = 250ms});
    aides::DossierTemporaire dossier;
    aides::ecrire_fichier(dossier / "banc.asl", script_banc(jeu));
    auto hote = std::make_shared<HoteComptant>();
    speedrun::SlotMoteur slot;
    for (auto _ : state) {
        if (!speedrun::charger_asl(slot, hote, (dossier / "banc.asl").string())) return state.SkipWithError("script");
        speedrun::demarrer(slot, hote, 0, false, true, false);
        speedrun::action_manuelle(slot, hote, "start");
        const auto debut = std::chrono::steady_clock::now();
        long rss_depart = -1, rss_max = 0;
        for (auto ecoule = 0s; ecoule < duree; ecoule += pas) {
            std::this_thread::sleep_until(debut + ecoule + pas);
            const long rss = rss_kio();
            if (ecoule + pas >= 10s && rss_depart < 0) rss_depart = rss;
            rss_max = std::max(rss_max, rss);
            std::cerr << fmt::format("{:>6} s  RSS {:>7} kio  cycles {:>8}\n", (ecoule + pas).count(), rss, hote->temps.load());
        }
        state.counters["rss_depart_kio"] = static_cast<double>(rss_depart);
        state.counters["rss_fin_kio"] = static_cast<double>(rss_kio());
        state.counters["rss_max_kio"] = static_cast<double>(rss_max);
        state.counters["cycles"] = static_cast<double>(hote->temps.load());
    }
    std::lock_guard verrou(slot.mutex);
    (void)slot.poignee->emetteur.envoyer(speedrun::Fermer{});
}
BENCHMARK(BM_memoire_longue_duree)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
