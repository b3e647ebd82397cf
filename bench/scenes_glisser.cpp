// Figures of the scenes editor in the real window (run by hand, under a display):
//   dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" build-tests/bench/bench_scenes_glisser
// - a real-pointer drag of 3 s over scenes of 10 and 50 widgets (frames on, shadows on half of them):
//   the frame times from requestAnimationFrame timestamps (p50, p95, max) and the number of settings
//   saves during the drag and the second after it;
// - the loading of a 20-scene x 50-widget document: the page's own measure of the load (read,
//   migrate, write back) and when it ended, counted from the page's navigation.
#include <benchmark/benchmark.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "mesures.hpp"
#include "aides/aides.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using mesures::centile;

const std::vector<std::string> TYPES = {"vide", "chat", "input_viewer", "speedrun", "camera"};

Json scene(const std::string& id, int widgets) {
    Json liste = Json::array();
    for (int i = 0; i < widgets; ++i) {
        const bool dernier = i == widgets - 1;
        liste.push_back({{"id", id + "_w" + std::to_string(i)},
                         {"type", TYPES[i % TYPES.size()]},
                         {"titre", "W" + std::to_string(i)},
                         {"x", dernier ? 860 : (i % 10) * 190},
                         {"y", dernier ? 440 : (i / 10) * 210},
                         {"largeur", dernier ? 200 : 180},
                         {"hauteur", 200},
                         {"zIndex", i + 1},
                         {"verrouille", false},
                         {"reduit", false},
                         {"visible", true},
                         {"trouObs", false},
                         {"modeFlottant", false},
                         {"contenu", nullptr},
                         {"ombre", {{"active", i % 2 == 0}, {"offsetX", 0}, {"offsetY", 4}, {"blur", 10}, {"spread", 0}, {"couleur", "#000000"}}},
                         {"modeFusion", "normal"}});
    }
    return {{"id", id},
            {"nom", id},
            {"fond", nullptr},
            {"widgets", liste},
            {"cadreWidget", {{"style", "neon"}, {"variante", nullptr}, {"couleur", "#22d3ee"}, {"couleurFin", "#a78bfa"}, {"strokeWidth", 4},
                             {"degrade", true}, {"actif", true}, {"animationBordure", false}}},
            {"privee", false},
            {"miseEnAvant", false}};
}

fs::path preparer(aides::DossierTemporaire& home, int scenes, int widgets) {
    Json liste = Json::array();
    for (int s = 0; s < scenes; ++s) liste.push_back(scene("s" + std::to_string(s), widgets));
    e2e::bienvenue_deja_vue(home.chemin(),
                            {{"scenes", {{"schemaVersion", 9}, {"scenes", liste}, {"sceneActiveId", "s0"}, {"version", 1}}}});
    return home.chemin();
}

// Replacements of the settings file (each save is one atomic rename onto it).
class CompteurSauvegardes {
public:
    explicit CompteurSauvegardes(const fs::path& dossier) : fd_(inotify_init1(IN_NONBLOCK)) {
        inotify_add_watch(fd_, dossier.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~CompteurSauvegardes() { close(fd_); }
    int compter() {
        int n = 0;
        alignas(inotify_event) char tampon[8192];
        for (ssize_t lu; (lu = read(fd_, tampon, sizeof tampon)) > 0;) {
            for (char* p = tampon; p < tampon + lu;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0 && std::strcmp(e->name, "qiv-config.dat") == 0) ++n;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return n;
    }

private:
    int fd_;
};

// Frame timestamps from requestAnimationFrame; each start ends the previous chain.
// The pointer moves' timestamps too: the driver's input rate bounds the frame rate, and the time from a
// move to the frame that shows it is what the page itself costs.
constexpr const char* DEMARRER_IMAGES =
    "const g = (window.__generation = (window.__generation || 0) + 1); window.__images = []; window.__mouvements = [];"
    "const m = e => { if (window.__generation !== g) return removeEventListener('pointermove', m); window.__mouvements.push(e.timeStamp); };"
    "addEventListener('pointermove', m);"
    "const f = t => { if (window.__generation !== g) return; window.__images.push(t); requestAnimationFrame(f); };"
    "requestAnimationFrame(f);";
constexpr const char* ARRETER_IMAGES =
    "window.__generation += 1; return JSON.stringify({images: window.__images, mouvements: window.__mouvements});";

void glisser_3s(benchmark::State& etat, e2e::Session& session, int widgets) {
    e2e::attendre_script(session, "return document.querySelector('.canvas-1920').getBoundingClientRect().width < 1500");
    const auto canvas = e2e::boite(session, ".canvas-1920");
    const double k = canvas.largeur / 1920.0;
    const int cx = static_cast<int>(canvas.x + 960 * k);
    const int cy = static_cast<int>(canvas.y + 540 * k);
    Json etapes = Json::array({Json{{"type", "pointerMove"}, {"origin", "viewport"}, {"x", cx}, {"y", cy}, {"duration", 0}},
                               Json{{"type", "pointerDown"}, {"button", 0}}});
    for (int i = 1; i <= 180; ++i) {  // 180 moves of 16 ms: a slow circle of 150 px
        const double a = i * 2 * M_PI / 90;
        etapes.push_back({{"type", "pointerMove"}, {"origin", "viewport"}, {"x", cx + static_cast<int>(150 * std::sin(a))},
                          {"y", cy + static_cast<int>(100 * (1 - std::cos(a)))}, {"duration", 16}});
    }
    etapes.push_back({{"type", "pointerUp"}, {"button", 0}});

    // The same count over one idle second first: what the display and the machine give without input.
    session.executer(DEMARRER_IMAGES);
    std::this_thread::sleep_for(1s);
    const Json repos = lire_json(session.executer(ARRETER_IMAGES).get<std::string>())["images"];
    if (!repos.is_array()) {
        etat.SkipWithError(("mesure au repos : " + repos.dump()).c_str());
        return;
    }
    std::vector<double> intervalles_repos;
    for (std::size_t i = 1; i < repos.size(); ++i) intervalles_repos.push_back(repos[i].get<double>() - repos[i - 1].get<double>());
    etat.counters["repos_p50_ms"] = centile(intervalles_repos, 0.50);
    etat.counters["repos_p95_ms"] = centile(intervalles_repos, 0.95);

    CompteurSauvegardes sauvegardes(session.dossier_donnees());
    session.executer(DEMARRER_IMAGES);
    session.actions(Json::array({Json{{"type", "pointer"}, {"id", "souris"}, {"parameters", {{"pointerType", "mouse"}}}, {"actions", etapes}}}));
    const Json mesure = lire_json(session.executer(ARRETER_IMAGES).get<std::string>());
    const Json& images = mesure["images"];
    const Json& mouvements = mesure["mouvements"];
    if (!images.is_array()) {
        etat.SkipWithError(("mesure du glisser : " + images.dump()).c_str());
        return;
    }
    const int pendant = sauvegardes.compter();
    std::this_thread::sleep_for(1s);  // the debounced save after the release
    const int apres = sauvegardes.compter();

    std::vector<double> intervalles;
    for (std::size_t i = 1; i < images.size(); ++i) intervalles.push_back(images[i].get<double>() - images[i - 1].get<double>());
    std::vector<double> entre_mouvements;
    for (std::size_t i = 1; i < mouvements.size(); ++i) entre_mouvements.push_back(mouvements[i].get<double>() - mouvements[i - 1].get<double>());
    // For each frame, the time since the oldest move it is the first frame to show.
    std::vector<double> latences;
    std::size_t m = 0;
    for (std::size_t i = 1; i < images.size(); ++i) {
        const double t = images[i].get<double>();
        if (m < mouvements.size() && mouvements[m].get<double>() < t) latences.push_back(t - mouvements[m].get<double>());
        while (m < mouvements.size() && mouvements[m].get<double>() < t) ++m;
    }
    etat.counters["mouvements"] = static_cast<double>(mouvements.size());
    etat.counters["entre_mouvements_p50_ms"] = centile(entre_mouvements, 0.50);
    etat.counters["mouvement_a_image_p50_ms"] = centile(latences, 0.50);
    etat.counters["mouvement_a_image_p95_ms"] = centile(latences, 0.95);
    etat.counters["widgets"] = widgets;
    etat.counters["images"] = static_cast<double>(images.size());
    etat.counters["p50_ms"] = centile(intervalles, 0.50);
    etat.counters["p95_ms"] = centile(intervalles, 0.95);
    etat.counters["max_ms"] = intervalles.empty() ? 0 : *std::max_element(intervalles.begin(), intervalles.end());
    etat.counters["sauvegardes_pendant"] = pendant;
    etat.counters["sauvegardes_apres"] = apres;
}

void BM_Glisser10(benchmark::State& etat) {
    for (auto _ : etat) {
        aides::DossierTemporaire home;
        e2e::Session session({.home = preparer(home, 1, 10)});
        e2e::attendre_script(session, "return document.querySelectorAll('.coque-widget').length === 10");
        glisser_3s(etat, session, 10);
    }
}

void BM_Charger20x50EtGlisser50(benchmark::State& etat) {
    for (auto _ : etat) {
        aides::DossierTemporaire home;
        e2e::Session session({.home = preparer(home, 20, 50)});
        e2e::attendre_script(session, "return document.querySelectorAll('.coque-widget').length === 50");
        const Json mesures = session.executer(
            "const m = performance.getEntriesByName('[Scènes] chargement')[0];"
            "return m ? [m.duration, m.startTime + m.duration] : [-1, -1];");
        if (!mesures.is_array()) {
            etat.SkipWithError(mesures.dump().c_str());
            break;
        }
        etat.counters["chargement_ms"] = mesures[0].get<double>();
        etat.counters["octets_fichier"] = static_cast<double>(fs::file_size(session.dossier_donnees() / "qiv-config.dat"));
        etat.counters["fin_chargement_depuis_navigation_ms"] = mesures[1].get<double>();
        glisser_3s(etat, session, 50);
    }
}

}  // namespace

BENCHMARK(BM_Glisser10)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Charger20x50EtGlisser50)->Iterations(1)->Unit(benchmark::kSecond);
