// What the input capture costs while nobody touches anything: the keyboard engine (shortcuts and input
// viewer registered), the viewer's mouse and gamepad threads, on a private Xvfb, for a minute by
// default (QIV_BENCH_DUREE_S to change it), without a gamepad and with one (an SDL virtual pad held
// still). Counters: CPU time of each capture thread, and of the whole process, in percent of one
// core; events sent (one expected with the pad: its first state).
//
//   build-rel/bench/bench_capture_entrees --benchmark_counters_tabular=true
//
// Threads are told apart by the names the system shows (/proc/self/task/*/comm); SDL's own helper
// threads, if any, count in "autres".

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "aides/affichage_virtuel.hpp"
#include "aides/aides.hpp"
#include "features/input_viewer/capture.hpp"
#include "features/raccourcis_clavier/raccourcis.hpp"
#include "aides/app_handle_memoire.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// CPU ticks (user + system) of each thread of this process, by thread name.
std::map<std::string, long> ticks_par_nom() {
    std::map<std::string, long> ticks;
    for (const auto& tache : fs::directory_iterator("/proc/self/task")) {
        try {
            auto nom = aides::lire_fichier(tache.path() / "comm");
            if (!nom.empty() && nom.back() == '\n') nom.pop_back();
            const auto stat = aides::lire_fichier(tache.path() / "stat");
            std::istringstream champs(stat.substr(stat.rfind(')') + 2));
            std::string champ;
            long utime = 0, stime = 0;
            for (int i = 3; i <= 15 && champs >> champ; ++i) {
                if (i == 14) utime = std::stol(champ);
                if (i == 15) stime = std::stol(champ);
            }
            ticks[nom] += utime + stime;
        } catch (...) {
        }
    }
    return ticks;
}

void BM_capture_au_repos(benchmark::State& state) {
    const char* duree_texte = std::getenv("QIV_BENCH_DUREE_S");
    const auto duree = std::chrono::seconds(duree_texte ? std::atoi(duree_texte) : 60);
    aides::AffichageVirtuel affichage;
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    int index_manette = -1;
    if (state.range(0) == 1) {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        d.name = "Manette au repos";
        index_manette = SDL_JoystickAttachVirtualEx(&d);
    }
    auto app = std::make_shared<AppHandleMemoire>();
    raccourcis_clavier::raccourcis_definir({{.id = "stream:toggle", .code = "KeyS", .ctrl = true, .shift = true},
                                            {.id = "scene:suivante", .code = "F5"}});
    if (!raccourcis_clavier::raccourcis_demarrer(app) || !input_viewer::input_viewer_demarrer(app)) {
        state.SkipWithError("capture impossible");
        for (auto _ : state) {
        }
        return;
    }
    aides::attendre_que([] { return aides::fils_nommes("qiv-souris") == 1 && aides::fils_nommes("qiv-manettes") == 1; }, 10s);
    std::this_thread::sleep_for(1s);  // past the start-up of the threads

    std::map<std::string, long> debut, fin;
    for (auto _ : state) {
        debut = ticks_par_nom();
        std::this_thread::sleep_for(duree);
        fin = ticks_par_nom();
    }
    const double ticks_par_seconde = static_cast<double>(::sysconf(_SC_CLK_TCK));
    const auto pourcent = [&](long ticks) { return 100.0 * static_cast<double>(ticks) / ticks_par_seconde / static_cast<double>(duree.count()); };
    long total = 0, autres = 0;
    for (const auto& [nom, ticks] : fin) {
        const long utilises = ticks - debut[nom];
        total += utilises;
        if (nom == "qiv-clavier" || nom == "qiv-souris" || nom == "qiv-manettes") state.counters[nom + " %"] = pourcent(utilises);
        else autres += utilises;
    }
    state.counters["autres fils %"] = pourcent(autres);
    state.counters["processus %"] = pourcent(total);
    state.counters["evenements"] = static_cast<double>(app->evenements().size());
    input_viewer::input_viewer_arreter();
    raccourcis_clavier::raccourcis_arreter();
    aides::attendre_que([] { return aides::fils_nommes("qiv-clavier") + aides::fils_nommes("qiv-souris") + aides::fils_nommes("qiv-manettes") == 0; }, 10s);
    if (index_manette >= 0) SDL_JoystickDetachVirtual(index_manette);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace

BENCHMARK(BM_capture_au_repos)->ArgName("manette")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
