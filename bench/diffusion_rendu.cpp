// Figures of the broadcast page (run by hand, under a display, with dist/ built):
//   dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" build-tests/bench/bench_diffusion_rendu
// - Chromium (OBS's browser source) and WebKitGTK (the program's own web view at the broadcast window's
//   1280x720) showing scenes of 10, 50 and 100 widgets (frames on) while snapshots arrive at 30 per
//   second: frames per second, frame time p50/p95, and the time from a push to the first frame that
//   shows it (p50/p95);
// - the real dashboard during a 3 s real-pointer drag: push commands per second (snapshots, overlays)
//   and the time from the dashboard drawing the widget at a place to a Chromium page drawing it there;
// - Chromium on a still scene of 100 widgets: the page's main-thread work per second;
// - BM_MemoireChromium30min (filter it in by name): the Chromium page's heap once a minute during 30
//   minutes of snapshots at 30/s and overlays at 10/s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mesures.hpp"
#include "aides/aides.hpp"
#include "aides/client_local.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"
#include "lib/runtime.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using mesures::centile;
using mesures::epoch_ms;

const fs::path sources = QIV_SOURCES;
const std::vector<std::string> TYPES = {"vide", "chat", "input_viewer", "speedrun", "camera"};

// A scene of `n` widgets (frames on); "w_mobile" at (x, 100).
Json snapshot(int n, int x, int version) {
    Json widgets = Json::array();
    for (int i = 0; i + 1 < n; ++i) {
        widgets.push_back({{"id", "w" + std::to_string(i)}, {"type", TYPES[i % TYPES.size()]}, {"titre", "W"}, {"x", (i % 10) * 190},
                           {"y", (i / 10 % 5) * 210}, {"largeur", 180}, {"hauteur", 200}, {"zIndex", i + 1}, {"visible", true},
                           {"trouObs", false}, {"modeFlottant", false}, {"contenu", nullptr}});
    }
    widgets.push_back({{"id", "w_mobile"}, {"type", "vide"}, {"titre", "M"}, {"x", x}, {"y", 100}, {"largeur", 300}, {"hauteur", 200},
                       {"zIndex", n}, {"visible", true}, {"trouObs", false}, {"modeFlottant", false}, {"contenu", nullptr}});
    return {{"version", version},
            {"fond", nullptr},
            {"widgets", widgets},
            {"cadreWidget", {{"style", "neon-pulse"}, {"variante", "cyan"}, {"strokeWidth", 4}, {"actif", true}, {"animationBordure", false}}}};
}

// Pushes a snapshot 30 times a second, moving "w_mobile" by one pixel each time, and keeps when each
// place was pushed.
class Pousseur {
public:
    Pousseur(int widgets, std::function<void(const Json&)> pousser)
        : fil_([this, widgets, pousser = std::move(pousser)] {
              auto prochain = std::chrono::steady_clock::now();
              for (int k = 0; !arret_; ++k) {
                  const int x = 100 + k % 1500;
                  {
                      std::lock_guard verrou(mutex_);
                      envois_[x] = epoch_ms();
                  }
                  pousser(snapshot(widgets, x, k + 1));
                  prochain += std::chrono::microseconds(33'333);
                  std::this_thread::sleep_until(prochain);
              }
          }) {}
    ~Pousseur() {
        arret_ = true;
        fil_.join();
    }
    // The time from each push to the frame that showed its place.
    std::vector<double> latences(const Json& dessins) {
        std::lock_guard verrou(mutex_);
        std::vector<double> l;
        for (const auto& d : dessins) {
            const auto it = envois_.find(static_cast<int>(d[0].get<double>()));
            if (it != envois_.end() && d[2].get<double>() >= it->second) l.push_back(d[2].get<double>() - it->second);
        }
        return l;
    }

private:
    std::atomic<bool> arret_{false};
    std::mutex mutex_;
    std::map<int, double> envois_;
    std::thread fil_;
};

void compter_images(benchmark::State& etat, const Json& mesure, Pousseur& pousseur, int widgets) {
    const Json& images = mesure["images"];
    std::vector<double> intervalles;
    for (std::size_t i = 1; i < images.size(); ++i) intervalles.push_back(images[i].get<double>() - images[i - 1].get<double>());
    const double duree = images.size() > 1 ? images.back().get<double>() - images.front().get<double>() : 1;
    const auto latences = pousseur.latences(mesure["dessins"]);
    etat.counters["widgets"] = widgets;
    etat.counters["ips"] = 1000.0 * static_cast<double>(intervalles.size()) / duree;
    etat.counters["image_p50_ms"] = centile(intervalles, 0.50);
    etat.counters["image_p95_ms"] = centile(intervalles, 0.95);
    etat.counters["places_dessinees"] = static_cast<double>(mesure["dessins"].size());
    etat.counters["poussee_a_image_p50_ms"] = centile(latences, 0.50);
    etat.counters["poussee_a_image_p95_ms"] = centile(latences, 0.95);
}

struct ServeurBanc {
    aides::DossierTemporaire dossier;
    Runtime runtime{2, 2};
    std::shared_ptr<ServeurDiffusion> serveur = ServeurDiffusion::nouveau(fs::path(QIV_DIST), dossier.chemin());
    std::uint16_t port = aides::demarrer_sur_port_libre(runtime, *serveur).value_or(0);
    ~ServeurBanc() { serveur->arreter(); }
    std::string adresse() const {
        return "http://127.0.0.1:" + std::to_string(port) + "/diffusion.html?role=diffusion&wsPort=" + std::to_string(port);
    }
};

void BM_Chromium(benchmark::State& etat) {
    const int widgets = static_cast<int>(etat.range(0));
    for (auto _ : etat) {
        ServeurBanc banc;
        Pousseur pousseur(widgets, [&](const Json& s) { banc.serveur->pousser_snapshot(s); });
        aides::DossierTemporaire maison;
        aides::Processus node({"/usr/bin/node", (sources / "bench/diffusion_chromium.mjs").string(), "images", banc.adresse(), "5", "w_mobile"},
                              {"HOME=" + maison.chemin().string()});
        if (node.attendre(90s) != 0) {
            etat.SkipWithError(node.erreurs().c_str());
            return;
        }
        compter_images(etat, lire_json(node.sortie()), pousseur, widgets);
    }
}
BENCHMARK(BM_Chromium)->Arg(10)->Arg(50)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);

// Nothing changes: what the page's main thread still does (it must not burn a core).
void BM_ChromiumAuRepos(benchmark::State& etat) {
    for (auto _ : etat) {
        ServeurBanc banc;
        banc.serveur->pousser_snapshot(snapshot(static_cast<int>(etat.range(0)), 860, 1));
        aides::DossierTemporaire maison;
        aides::Processus node({"/usr/bin/node", (sources / "bench/diffusion_chromium.mjs").string(), "repos", banc.adresse(), "10"},
                              {"HOME=" + maison.chemin().string()});
        if (node.attendre(90s) != 0) {
            etat.SkipWithError(node.erreurs().c_str());
            return;
        }
        const Json repos = lire_json(node.sortie());
        etat.counters["widgets"] = static_cast<double>(etat.range(0));
        etat.counters["tache_ms_par_s"] = repos["tache_ms_par_s"].get<double>();
        etat.counters["mises_en_page"] = repos["mises_en_page"].get<double>();
        etat.counters["styles"] = repos["styles"].get<double>();
    }
}
BENCHMARK(BM_ChromiumAuRepos)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);

// The program's own web view (WebKitGTK, 1280x720 like the broadcast window) on the broadcast page;
// the snapshots come through POST "/etat", as a push would store and publish them.
void BM_WebKitGTK(benchmark::State& etat) {
    const int widgets = static_cast<int>(etat.range(0));
    for (auto _ : etat) {
        aides::DossierTemporaire home;
        e2e::bienvenue_deja_vue(home.chemin());
        e2e::Session session({.home = home.chemin()});
        const auto port = session.invoquer("port_diffusion");
        if (!port || !port->is_number_integer()) {
            etat.SkipWithError("pas de port");
            return;
        }
        const auto p = static_cast<std::uint16_t>(port->get<int>());
        Pousseur pousseur(widgets, [&](const Json& s) { (void)aides::requete_http(p, "POST", "/etat", {{"content-type", "application/json"}}, s.dump()); });
        session.naviguer("http://127.0.0.1:" + std::to_string(p) + "/diffusion.html?role=diffusion&wsPort=" + std::to_string(p));
        e2e::attendre_script(session, "return document.querySelectorAll('.coque-widget').length > 1", 30s);
        const Json mesure = session.executer(
            "return new Promise(fin => { const images = [], dessins = []; let dernier = '';"
            "const image = t => { images.push(t); const e = document.querySelector('.coque-widget[data-widget-id=\"w_mobile\"]');"
            "const place = e ? e.style.left + ',' + e.style.top : '';"
            "if (e && place !== dernier) { dernier = place; dessins.push([parseFloat(e.style.left), parseFloat(e.style.top), performance.timeOrigin + t]); }"
            "if (t - images[0] > 5000) fin(JSON.stringify({images, dessins})); else requestAnimationFrame(image); };"
            "requestAnimationFrame(image); })");
        if (!mesure.is_string()) {
            etat.SkipWithError(mesure.dump().c_str());
            return;
        }
        compter_images(etat, lire_json(mesure.get<std::string>()), pousseur, widgets);
    }
}
BENCHMARK(BM_WebKitGTK)->Arg(10)->Arg(50)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);

// The real dashboard: a 3 s drag by real pointer input; the page's commands counted, and a Chromium page
// on the same server timing when it draws each place the dashboard drew.
void BM_GlisserTableau(benchmark::State& etat) {
    for (auto _ : etat) {
        aides::DossierTemporaire home;
        const Json s = snapshot(10, 860, 1);
        e2e::bienvenue_deja_vue(home.chemin(), {{"scenes", {{"schemaVersion", 9}, {"sceneActiveId", "s0"}, {"version", 1},
                                                             {"scenes", Json::array({{{"id", "s0"}, {"nom", "S"}, {"fond", nullptr},
                                                                                      {"widgets", s["widgets"]}, {"cadreWidget", s["cadreWidget"]}}})}}}});
        e2e::Session session({.home = home.chemin()});
        e2e::attendre_script(session, "return document.querySelectorAll('.coque-widget').length === 10", 30s);
        const auto port = session.invoquer("port_diffusion");
        if (!port || !port->is_number_integer()) {
            etat.SkipWithError("pas de port");
            return;
        }
        const std::string adresse = "http://127.0.0.1:" + std::to_string(port->get<int>()) + "/diffusion.html?role=diffusion";
        aides::DossierTemporaire maison;
        aides::Processus node({"/usr/bin/node", (sources / "bench/diffusion_chromium.mjs").string(), "images", adresse, "9", "w_mobile"},
                              {"HOME=" + maison.chemin().string()});
        std::this_thread::sleep_for(4s);  // Chromium started and drawing

        session.executer(
            "window.__places = []; const e = document.querySelector('.coque-widget[data-widget-id=\"w_mobile\"]');"
            "new MutationObserver(() => requestAnimationFrame(t => window.__places.push([parseFloat(e.style.left), parseFloat(e.style.top),"
            " performance.timeOrigin + t]))).observe(e, {attributes: true, attributeFilter: ['style']});");
        const auto canvas = e2e::boite(session, ".canvas-1920");
        const double k = canvas.largeur / 1920.0;
        const int cx = static_cast<int>(canvas.x + 1010 * k);
        const int cy = static_cast<int>(canvas.y + 200 * k);
        Json etapes = Json::array({Json{{"type", "pointerMove"}, {"origin", "viewport"}, {"x", cx}, {"y", cy}, {"duration", 0}},
                                   Json{{"type", "pointerDown"}, {"button", 0}}});
        for (int i = 1; i <= 180; ++i) {
            const double a = i * 2 * M_PI / 90;
            etapes.push_back({{"type", "pointerMove"}, {"origin", "viewport"}, {"x", cx + static_cast<int>(150 * std::sin(a))},
                              {"y", cy + static_cast<int>(100 * (1 - std::cos(a)))}, {"duration", 16}});
        }
        etapes.push_back({{"type", "pointerUp"}, {"button", 0}});
        const double debut = session.executer("return performance.timeOrigin + performance.now()").get<double>();
        session.actions(Json::array({Json{{"type", "pointer"}, {"id", "souris"}, {"parameters", {{"pointerType", "mouse"}}}, {"actions", etapes}}}));
        const double fin = session.executer("return performance.timeOrigin + performance.now()").get<double>();
        const Json releve = lire_json(session.executer("return JSON.stringify({p: window.__places})").get<std::string>());
        if (node.attendre(60s) != 0) {
            etat.SkipWithError(node.erreurs().c_str());
            return;
        }
        const Json chromium = lire_json(node.sortie());

        const double secondes = (fin - debut) / 1000.0;
        int snapshots = 0, overlays = 0;
        // Each relayed value is one push command of the dashboard (the server publishes every push).
        for (const auto& r : chromium["recus"]) {
            if (r[0].get<double>() < debut || r[0].get<double>() > fin + 100) continue;
            if (r[1] == "snapshot") ++snapshots;
            if (r[1] == "__overlays") ++overlays;
        }
        // A place drawn by Chromium against the latest time the dashboard drew that place before it.
        std::multimap<std::pair<int, int>, double> dessine_tableau;
        for (const auto& p : releve["p"]) dessine_tableau.emplace(std::pair{static_cast<int>(p[0].get<double>()), static_cast<int>(p[1].get<double>())}, p[2].get<double>());
        std::vector<double> latences;
        for (const auto& d : chromium["dessins"]) {
            const double t = d[2].get<double>();
            double meilleur = -1;
            const auto [debut_place, fin_place] = dessine_tableau.equal_range({static_cast<int>(d[0].get<double>()), static_cast<int>(d[1].get<double>())});
            for (auto it = debut_place; it != fin_place; ++it) {
                if (it->second <= t) meilleur = std::max(meilleur, it->second);
            }
            if (meilleur >= 0) latences.push_back(t - meilleur);
        }
        etat.counters["glisser_s"] = secondes;
        etat.counters["snapshots_par_s"] = snapshots / secondes;
        etat.counters["overlays_par_s"] = overlays / secondes;
        etat.counters["places_tableau"] = static_cast<double>(releve["p"].size());
        etat.counters["places_communes"] = static_cast<double>(latences.size());
        etat.counters["tableau_a_diffusion_p50_ms"] = centile(latences, 0.50);
        etat.counters["tableau_a_diffusion_p95_ms"] = centile(latences, 0.95);
    }
}
BENCHMARK(BM_GlisserTableau)->Iterations(1)->Unit(benchmark::kSecond);

// 30 minutes of pushes into a Chromium page: its heap once a minute (after a collection) stays flat.
void BM_MemoireChromium30min(benchmark::State& etat) {
    for (auto _ : etat) {
        ServeurBanc banc;
        std::atomic<int> n{0};
        Pousseur pousseur(50, [&](const Json& s) {
            banc.serveur->pousser_snapshot(s);
            if (++n % 3 == 0) {
                banc.serveur->pousser_overlays({{"__overlays", {{"ecranAttente", {{"actif", n % 300 < 150}, {"tempsRestant", n / 30},
                                                                                  {"afficherMinuteur", true}, {"configuration", Json::object()}}},
                                                                {"bandeau", n % 90 < 45 ? Json{{"message", {{"displayName", "v" + std::to_string(n)}, {"message", "salut"}}},
                                                                                               {"config", {{"afficherVellimo", false}}}}
                                                                                        : Json(nullptr)}}}});
            }
        });
        aides::DossierTemporaire maison;
        aides::Processus node({"/usr/bin/node", (sources / "bench/diffusion_chromium.mjs").string(), "memoire", banc.adresse(), "30"},
                              {"HOME=" + maison.chemin().string()});
        if (node.attendre(40min) != 0) {
            etat.SkipWithError(node.erreurs().c_str());
            return;
        }
        const Json memoire = lire_json(node.sortie())["memoire"];
        etat.counters["tas_minute1_mo"] = memoire[1][1].get<double>() / 1e6;
        etat.counters["tas_minute15_mo"] = memoire[15][1].get<double>() / 1e6;
        etat.counters["tas_minute30_mo"] = memoire[30][1].get<double>() / 1e6;
        etat.counters["noeuds_minute1"] = memoire[1][2].get<double>();
        etat.counters["noeuds_minute30"] = memoire[30][2].get<double>();
    }
}
BENCHMARK(BM_MemoireChromium30min)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
