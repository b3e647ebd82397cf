// Cost of animated frames on the broadcast page (run by hand, with dist/ built):
//   dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" build-tests/bench/bench_cadres_diffusion
// A scene of 30 widgets framed by "diamond-cut", with its light trail and without:
// - BM_FenetreDiffusion: the real program, its dashboard window minimised; the broadcast window
//   (WebKitGTK) visible, then minimised (a window manager runs for that): processor time of the
//   program's processes (UI, web, network), in percent of one core;
// - BM_Chromium: headless Chromium (OBS's browser source) showing the page of the overlay server:
//   processor time of all its processes.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "aides/aides.hpp"
#include "aides/client_local.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"
#include "lib/runtime.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace {

using namespace std::chrono_literals;
const std::filesystem::path sources = QIV_SOURCES;
constexpr int secondes = 10;

Json scene(bool animation) {
    Json widgets = Json::array();
    for (int i = 0; i < 30; ++i) {
        widgets.push_back({{"id", "w" + std::to_string(i)}, {"type", "vide"}, {"titre", "W"}, {"x", 10 + (i % 6) * 315}, {"y", 10 + (i / 6) * 215},
                           {"largeur", 300}, {"hauteur", 200}, {"zIndex", i + 1}, {"visible", true}, {"reduit", false}, {"verrouille", false},
                           {"trouObs", false}, {"modeFlottant", false}, {"contenu", nullptr}});
    }
    return {{"fond", nullptr}, {"widgets", widgets},
            {"cadreWidget",
             {{"style", "diamond-cut"}, {"variante", "rubis"}, {"couleur", "#ffffff"}, {"couleurFin", "#000000"}, {"strokeWidth", 4},
              {"degrade", false}, {"actif", true}, {"animationBordure", animation}}}};
}

// utime + stime of the processes, in seconds.
double temps_processeur(const std::vector<pid_t>& pids) {
    double total = 0;
    for (const pid_t pid : pids) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string texte((std::istreambuf_iterator<char>(stat)), {});
        const auto fin = texte.rfind(')');
        if (fin == std::string::npos) continue;
        std::istringstream champs(texte.substr(fin + 2));
        std::string champ;
        double utime = 0, stime = 0;
        for (int i = 3; champs >> champ; ++i) {
            if (i == 14) utime = std::stod(champ);
            if (i == 15) stime = std::stod(champ);
        }
        total += (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return total;
}

double pourcent_processeur(const e2e::Session& session) {
    const auto pids = session.processus_programme();
    const double avant = temps_processeur(pids);
    std::this_thread::sleep_for(std::chrono::seconds(secondes));
    return 100 * (temps_processeur(pids) - avant) / secondes;
}

void BM_FenetreDiffusion(benchmark::State& etat, bool animation) {
    for (auto _ : etat) {
        aides::DossierTemporaire home;
        Json document = scene(animation);
        Json sc = {{"id", "s_banc"}, {"nom", "Banc"}, {"privee", false}, {"miseEnAvant", false}};
        sc.update(document);
        e2e::bienvenue_deja_vue(home.chemin(), {{"scenes", {{"schemaVersion", 9}, {"sceneActiveId", "s_banc"}, {"version", 1}, {"scenes", {sc}}}}});
        e2e::Session session({.home = home.chemin()});
        aides::Processus gestionnaire({"/usr/bin/openbox"}, e2e::affichage_programme(session));
        if (!e2e::attendre_script(session, "return document.querySelectorAll('.cadre-svg svg').length >= 30")) {
            etat.SkipWithError("scène non chargée");
            return;
        }
        const auto tableau = e2e::attendre_fenetre(session, "QIV Dashboard");
        session.invoquer("ouvrir_fenetre_diffusion");
        const auto diffusion = e2e::attendre_fenetre(session, "QIV Diffusion");
        aides::Processus reduire({"/usr/bin/xdotool", "windowminimize", "--sync", tableau}, e2e::affichage_programme(session));
        reduire.attendre(10s);
        std::this_thread::sleep_for(5s);
        etat.counters["fenetre_visible_pct"] = pourcent_processeur(session);
        aides::Processus cacher({"/usr/bin/xdotool", "windowminimize", "--sync", diffusion}, e2e::affichage_programme(session));
        cacher.attendre(10s);
        std::this_thread::sleep_for(2s);
        etat.counters["fenetre_reduite_pct"] = pourcent_processeur(session);
    }
}
BENCHMARK_CAPTURE(BM_FenetreDiffusion, trainee_lumineuse, true)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_FenetreDiffusion, sans_trainee, false)->Iterations(1)->Unit(benchmark::kSecond);

void BM_Chromium(benchmark::State& etat, bool animation) {
    for (auto _ : etat) {
        Runtime runtime{2, 2};
        auto serveur = ServeurDiffusion::nouveau(std::filesystem::path(QIV_DIST), std::filesystem::temp_directory_path());
        auto port = aides::demarrer_sur_port_libre(runtime, *serveur);
        if (!port) {
            etat.SkipWithError(port.error().c_str());
            return;
        }
        Json snapshot = scene(animation);
        snapshot["version"] = 1;
        serveur->pousser_snapshot(snapshot);
        const std::string adresse = "http://127.0.0.1:" + std::to_string(*port) + "/diffusion.html?role=diffusion&wsPort=" + std::to_string(*port);
        aides::DossierTemporaire maison;
        aides::Processus node({"/usr/bin/node", (sources / "bench/cadres_cpu.mjs").string(), adresse, std::to_string(secondes)},
                              {"HOME=" + maison.chemin().string()});
        if (node.attendre(120s) != 0) {
            etat.SkipWithError((node.sortie() + node.erreurs()).c_str());
            return;
        }
        etat.counters["chromium_visible_pct"] = Json::parse(node.sortie())["visible"].get<double>();
        serveur->arreter();
    }
}
BENCHMARK_CAPTURE(BM_Chromium, trainee_lumineuse, true)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Chromium, sans_trainee, false)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
