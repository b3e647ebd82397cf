// Figures of the music player in the real window, its sound going to a PulseAudio null sink (run by hand,
// under a display):
//   dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" build-tests/bench/bench_lecteur_musique
// - the time from a press on a track row to the first sample above the noise floor after the gain stage
//   (median and worst of several presses);
// - the CPU time of the program's processes (page, UI, network) while a track plays through the ten
//   filters, in percent of one core, with the card closed;
// - the resident memory of the page's process before and after 50 track changes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "aides/son_virtuel.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"
#include "e2e/sonde_audio.hpp"
#include "mesures.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Presses the row, then polls the analyser every 2 ms: milliseconds to the first loud sample.
constexpr const char* latence = R"(
  const [selecteur] = arguments;
  return new Promise((fin) => {
    const s = window.__sonde;
    const attendreSilence = setInterval(() => {
      if (s.crete() > 0.01) return;
      clearInterval(attendreSilence);
      const debut = performance.now();
      document.querySelector(selecteur).click();
      const guet = setInterval(() => {
        if (s.crete() > 0.01) { clearInterval(guet); fin(performance.now() - debut); }
        else if (performance.now() - debut > 10000) { clearInterval(guet); fin(-1); }
      }, 2);
    }, 5);
  });
)";

std::string lire(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// user + system ticks of a process.
long long ticks(pid_t pid) {
    const auto stat = lire("/proc/" + std::to_string(pid) + "/stat");
    const auto apres = stat.rfind(')');
    if (apres == std::string::npos) return 0;
    std::istringstream champs(stat.substr(apres + 2));
    std::string c;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && champs >> c; ++i) {
        if (i == 14) utime = std::stoll(c);
        if (i == 15) stime = std::stoll(c);
    }
    return utime + stime;
}

long long rss_kio(pid_t pid) {
    std::istringstream status(lire("/proc/" + std::to_string(pid) + "/status"));
    for (std::string ligne; std::getline(status, ligne);) {
        if (ligne.starts_with("VmRSS:")) return std::stoll(ligne.substr(6));
    }
    return 0;
}

std::string nom(pid_t pid) {
    auto n = lire("/proc/" + std::to_string(pid) + "/comm");
    if (!n.empty() && n.back() == '\n') n.pop_back();
    return n;
}

void BM_LecteurMusique(benchmark::State& state) {
    for (auto _ : state) {
        aides::DossierTemporaire home;
        Json playlist = Json::array();
        for (int i = 0; i < 4; ++i) {
            const auto f = "t" + std::to_string(i) + ".mp3";
            e2e::media_sinus(home.chemin(), f, 300 + 100 * i, 30);
            playlist.push_back({{"id", "p" + std::to_string(i)}, {"nom", f}, {"artiste", "B"}, {"nomFichier", f}, {"duree", 0}});
        }
        e2e::bienvenue_deja_vue(home.chemin(), {{"lecteur-musique-playlist", playlist},
                                                {"lecteur-musique-equalizer", Json::array({3, -2, 4, -6, 1, 0, 2, -3, 5, -1})},
                                                {"lecteur-musique-mode-repetition", "tout"}});
        aides::SonVirtuel son(home / "run");
        e2e::Session session({.home = home.chemin(), .environnement = son.environnement()});
        e2e::attendre_script(session, e2e::tableau_pret);
        session.executer(e2e::sonde_audio);
        e2e::cliquer(session, ".sidebar .entete-groupe[data-groupe=overlays]");
        e2e::attendre_script(session, "return document.querySelector('.sidebar .entree[data-carte=lecteur-musique]') !== null");
        e2e::cliquer(session, ".sidebar .entree[data-carte=lecteur-musique]");
        e2e::attendre_script(session, "return document.querySelectorAll('.lecteur-musique .piste').length === 4");

        std::vector<double> latences;
        for (int i = 0; i < 8; ++i) {
            const std::string ligne = ".lecteur-musique .piste[data-piste=p" + std::to_string(i % 4) + "]";
            // Silence first: pause, so each press starts from a quiet graph.
            session.executer("const b = document.querySelector('.lecteur-musique .lire'); if (b.textContent === '⏸') b.click()");
            latences.push_back(session.executer(latence, Json::array({ligne})).get<double>());
        }

        e2e::cliquer(session, ".carte-flottante .fermer");
        std::this_thread::sleep_for(2s);  // a measuring window, not a synchronisation
        const auto processus = session.processus_programme();
        std::vector<long long> avant;
        for (auto p : processus) avant.push_back(ticks(p));
        const auto debut = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(10s);
        const double secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
        pid_t page = -1;
        for (std::size_t i = 0; i < processus.size(); ++i) {
            const double pourcent = 100.0 * static_cast<double>(ticks(processus[i]) - avant[i]) / hz / secondes;
            state.counters["cpu_pct_" + nom(processus[i])] = pourcent;
            if (nom(processus[i]).starts_with("WebKitWebProces")) page = processus[i];
        }

        const auto rss_avant = rss_kio(page);
        e2e::cliquer(session, ".sidebar .entree[data-carte=lecteur-musique]");
        e2e::attendre_script(session, "return document.querySelectorAll('.lecteur-musique .piste').length === 4");
        for (int i = 0; i < 50; ++i) {
            session.executer("document.querySelector('.lecteur-musique .suivant').click()");
            e2e::attendre_script(session, "return !document.querySelector('body > audio').paused", 10s);
        }
        std::this_thread::sleep_for(3s);
        state.counters["rss_page_kio_avant"] = static_cast<double>(rss_avant);
        state.counters["rss_page_kio_apres_50"] = static_cast<double>(rss_kio(page));
        state.counters["latence_ms_p50"] = mesures::centile(latences, 0.5);
        state.counters["latence_ms_max"] = mesures::centile(latences, 1.0);
    }
}
BENCHMARK(BM_LecteurMusique)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
