// Figures of the input viewer on the broadcast page (run by hand, with dist/ built):
//   build-tests/bench/bench_input_viewer_diffusion --benchmark_counters_tabular=true
// The real program (its own virtual display) shows a keyboard widget and runs the capture; headless
// Chromium loads the broadcast page from its overlay server, as OBS's browser source would. Keys are
// typed on the program's display through XTEST, one every 100 ms (held 50 ms) for 10 s by default
// (QIV_BENCH_DUREE_S to change it). Counters: the time from a key press to the broadcast frame that
// lights it (p50, p95, max), the frames per second of that page while typing, and its frame time
// p50/p95.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <thread>

#include "mesures.hpp"
#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using mesures::centile;
using mesures::epoch_ms;

const fs::path sources = QIV_SOURCES;

Json scene_clavier() {
    const Json widget = {{"id", "w_clavier"}, {"type", "input_viewer"}, {"titre", "Clavier"}, {"x", 480}, {"y", 300}, {"largeur", 960},
                         {"hauteur", 420}, {"zIndex", 1}, {"verrouille", false}, {"visible", true}, {"trouObs", false}, {"modeFlottant", false},
                         {"contenu", {{"modeAffichage", "clavier"}, {"layoutClavier", "qwerty"}, {"couleurPresse", "#8b5cf6"},
                                      {"couleurFond", "transparent"}, {"transparent", false}, {"obsMode", false}, {"mediaArrierePlan", nullptr}}}};
    return {{"schemaVersion", 9}, {"sceneActiveId", "s_banc"}, {"version", 1},
            {"scenes", Json::array({{{"id", "s_banc"}, {"nom", "Banc"}, {"fond", nullptr}, {"privee", false}, {"widgets", {widget}}}})}};
}

// The program's display, through XTEST: each key as a keyboard would send it.
class Clavier {
public:
    explicit Clavier(const std::string& nom) : affichage_(XOpenDisplay(nom.c_str())) {}
    ~Clavier() {
        if (affichage_) XCloseDisplay(affichage_);
    }
    bool pret() const { return affichage_ != nullptr; }
    void frapper(KeySym symbole, bool enfonce) {
        XTestFakeKeyEvent(affichage_, XKeysymToKeycode(affichage_, symbole), enfonce ? True : False, CurrentTime);
        XFlush(affichage_);
    }

private:
    Display* affichage_;
};

void BM_ToucheJusquALaDiffusion(benchmark::State& etat) {
    const int secondes = std::getenv("QIV_BENCH_DUREE_S") ? std::atoi(std::getenv("QIV_BENCH_DUREE_S")) : 10;
    for (auto _ : etat) {
        aides::DossierTemporaire home;
        e2e::bienvenue_deja_vue(home.chemin(), {{"scenes", scene_clavier()}});
        e2e::Session session({.home = home.chemin()});
        if (!e2e::attendre_script(session, "return document.querySelector('.coque-widget[data-widget-id=w_clavier] [data-code]') !== null")) {
            etat.SkipWithError("widget absent");
            return;
        }
        e2e::cliquer_pointeur(session, ".coque-widget[data-widget-id='w_clavier']");
        e2e::attendre_script(session, "return document.querySelector('.panneau-options .capture') !== null");
        e2e::cliquer(session, ".panneau-options .capture");
        e2e::attendre_script(session, "return document.querySelector('.inputviewer-avertissement') === null");
        const auto port = session.invoquer("port_diffusion").value_or(Json(0)).get<int>();
        const auto base = "http://127.0.0.1:" + std::to_string(port);
        aides::DossierTemporaire maison_node;
        aides::Processus node({"/usr/bin/node", (sources / "bench/diffusion_chromium.mjs").string(), "touches",
                               base + "/diffusion.html?role=diffusion&wsPort=" + std::to_string(port), std::to_string(secondes), "w_clavier"},
                              {"HOME=" + maison_node.chemin().string()});
        if (!aides::attendre_que([&] { return node.sortie().find("prêt") != std::string::npos || !node.vivant(); }, 60s) || !node.vivant()) {
            etat.SkipWithError(("page de diffusion : " + node.erreurs()).c_str());
            return;
        }
        std::string display;
        for (const auto& v : e2e::affichage_programme(session)) {
            if (v.starts_with("DISPLAY=")) display = v.substr(8);
            if (v.starts_with("XAUTHORITY=")) ::setenv("XAUTHORITY", v.substr(11).c_str(), 1);
        }
        Clavier clavier(display);
        if (!clavier.pret()) {
            etat.SkipWithError("affichage du programme inaccessible");
            return;
        }
        // Letters in turn; each press remembered with its key's name.
        std::vector<std::pair<std::string, double>> appuis;
        const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(secondes);
        for (int i = 0; std::chrono::steady_clock::now() < fin; ++i) {
            const char lettre = static_cast<char>('a' + i % 26);
            appuis.emplace_back(std::string("Key") + static_cast<char>(lettre - 'a' + 'A'), epoch_ms());
            clavier.frapper(static_cast<KeySym>(lettre), true);
            std::this_thread::sleep_for(50ms);
            clavier.frapper(static_cast<KeySym>(lettre), false);
            std::this_thread::sleep_for(50ms);
        }
        if (node.attendre(std::chrono::seconds(secondes + 60)) != 0) {
            etat.SkipWithError(node.erreurs().c_str());
            return;
        }
        const auto sortie = node.sortie();
        const auto debut = sortie.find("{\"images\"");
        if (debut == std::string::npos) {
            etat.SkipWithError(("mesure absente : " + sortie).c_str());
            return;
        }
        const Json mesure = Json::parse(sortie.substr(debut));
        std::vector<double> latences;
        std::size_t manquees = 0;
        for (const auto& [code, t] : appuis) {
            double premier = -1;
            for (const auto& m : mesure["touches"]) {
                if (m[0] == code && m[1] == true && m[2].get<double>() >= t) {
                    premier = m[2].get<double>();
                    break;
                }
            }
            if (premier < 0) ++manquees;
            else latences.push_back(premier - t);
        }
        const Json& images = mesure["images"];
        std::vector<double> intervalles;
        for (std::size_t i = 1; i < images.size(); ++i) intervalles.push_back(images[i].get<double>() - images[i - 1].get<double>());
        const double duree = images.size() > 1 ? images.back().get<double>() - images.front().get<double>() : 1;
        etat.counters["appuis"] = static_cast<double>(appuis.size());
        etat.counters["non_vus"] = static_cast<double>(manquees);
        etat.counters["appui_a_image_p50_ms"] = centile(latences, 0.50);
        etat.counters["appui_a_image_p95_ms"] = centile(latences, 0.95);
        etat.counters["appui_a_image_max_ms"] = latences.empty() ? 0 : *std::max_element(latences.begin(), latences.end());
        etat.counters["ips"] = 1000.0 * static_cast<double>(intervalles.size()) / duree;
        etat.counters["image_p50_ms"] = centile(intervalles, 0.50);
        etat.counters["image_p95_ms"] = centile(intervalles, 0.95);
    }
}
BENCHMARK(BM_ToucheJusquALaDiffusion)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
