// A busy channel (run by hand, with dist/ built):
//   dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" build-tests/bench/bench_chat_charge
// The real program, as a streamer runs it (no contract check of its events), signed in against the loopback
// Twitch and chat fakes, its chat connections card open and a chat widget on the scene; the broadcast page in
// headless Chromium as OBS's browser source shows it. The chat fake sends realistic lines (emotes, badges, long
// texts, a newcomer's first message now and then) at 50, 200 and 500 a second. Measured over the sending time:
// - principal_pct, web_pct: processor time of the program's main thread and of its web process (% of a core);
// - rendu_diffusion_pct: Chromium's renderer showing the broadcast page;
// - clic_p95_ms, clic_max_ms: from a real click (XTest) on an inert part of the dashboard to its mousedown
//   handler's start, one click a second;
// - images_par_seconde, image_p95_ms: frames the broadcast page drew and the time between two;
// - rss_*_mo: resident memory of the program and of its web process at the start, after 60 s and at the end;
//   rss_web_*_mo: the web process's alone (its course goes to standard error every 10 s);
// - retard_tableau_s: once sending stopped, how long the dashboard's page took to answer the driver (its
//   backlog);
// - perdus_tableau, perdus_diffusion: messages sent that never reached the dashboard's page (its chat events)
//   or the broadcast page (the chat pushes it received).
// QIV_BENCH_SECONDES shortens every run (a quick look).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <charconv>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

#include <fmt/format.h>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"
#include "fakes/chat_twitch_factice.hpp"
#include "fakes/twitch_factice.hpp"

namespace {

using namespace std::chrono_literals;
using aides::memoire_residente_mio;
using std::chrono::steady_clock;
const std::filesystem::path sources = QIV_SOURCES;

std::string lire(const std::string& chemin) {
    std::ifstream f(chemin);
    return {std::istreambuf_iterator<char>(f), {}};
}

// utime + stime of /proc/<chemin>/stat, in seconds.
double temps_processeur(const std::string& chemin) {
    const std::string texte = lire("/proc/" + chemin + "/stat");
    const auto fin = texte.rfind(')');
    if (fin == std::string::npos) return 0;
    std::string_view reste = std::string_view(texte).substr(fin + 2);
    double utime = 0, stime = 0;
    for (int champ = 3; !reste.empty(); ++champ) {
        const auto espace = reste.find(' ');
        const auto valeur = reste.substr(0, espace);
        if (champ == 14) std::from_chars(valeur.data(), valeur.data() + valeur.size(), utime);
        if (champ == 15) std::from_chars(valeur.data(), valeur.data() + valeur.size(), stime);
        if (espace == std::string_view::npos) break;
        reste.remove_prefix(espace + 1);
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

pid_t processus_web(const e2e::Session& session) {
    for (const pid_t pid : session.processus_programme()) {
        if (lire("/proc/" + std::to_string(pid) + "/comm").starts_with("WebKitWebProces")) return pid;
    }
    return -1;
}

// The lines of a busy channel: a few regulars and a crowd, short reactions and long texts, emotes with their
// positions, badges, and now and then a newcomer (whose first message brings the banner).
class Foule {
public:
    struct Ligne {
        std::string login, texte, tags;
    };

    Ligne suivante(std::uint64_t n) {
        std::uniform_int_distribution<int> de(0, 99);
        const int tirage = de(alea_);
        if (tirage < 2 || viewers_ == 0) ++viewers_;  // a newcomer
        const std::uint64_t v = tirage < 2 ? viewers_ - 1 : std::uniform_int_distribution<std::uint64_t>(0, viewers_ - 1)(alea_);
        const std::string login = fmt::format("viewer_{}", v);
        std::string texte, emotes;
        const int genre = de(alea_);
        if (genre < 35) {
            texte = "Kappa Kappa PogChamp";
            emotes = "25:0-4,6-10/88:12-19";
        } else if (genre < 55) {
            texte = "LUL";
        } else if (genre < 70) {
            texte = "GG \xF0\x9F\x94\xA5\xF0\x9F\x94\xA5 quel run, le skip du monde 3 est propre";
        } else if (genre < 85) {
            texte = "Kappa " + std::string(400, 'a').replace(0, 30, "un message tres long qui parle ");
            emotes = "25:0-4";
        } else {
            texte = fmt::format("@viewer_{} tu as vu le clip ? c'est la {}e fois aujourd'hui", v / 2, n % 97);
        }
        std::string badges;
        if (v % 7 == 0) badges = "subscriber/12";
        if (v % 31 == 0) badges = badges.empty() ? "moderator/1" : "moderator/1," + badges;
        if (v % 13 == 0) badges = badges.empty() ? "vip/1" : badges + ",vip/1";
        std::string tags = fmt::format("badges={};color=#{:06X};display-name=Viewer_{};emotes={};id=b{};user-id={};tmi-sent-ts={}",
                                       badges, (v * 2654435761u) & 0xFFFFFF, v, emotes, n, 100000 + v, 1700000000000 + n);
        if (tirage < 2) tags += ";first-msg=1";
        return {login, std::move(texte), std::move(tags)};
    }

private:
    std::mt19937_64 alea_{42};
    std::uint64_t viewers_ = 0;
};

// A real click on the program's display, through XTest, at the pointer's place.
class Souris {
public:
    explicit Souris(const e2e::Session& session) {
        std::string nom;
        for (const auto& entree : e2e::affichage_programme(session)) {
            if (entree.starts_with("DISPLAY=")) nom = entree.substr(8);
            if (entree.starts_with("XAUTHORITY=")) ::setenv("XAUTHORITY", entree.substr(11).c_str(), 1);
        }
        affichage_ = XOpenDisplay(nom.c_str());
    }
    ~Souris() {
        if (affichage_) XCloseDisplay(affichage_);
    }
    bool prete() const { return affichage_ != nullptr; }
    // Milliseconds since the epoch just before the press left for the server.
    double cliquer() {
        const double t = std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
        XTestFakeButtonEvent(affichage_, 1, True, CurrentTime);
        XFlush(affichage_);
        XTestFakeButtonEvent(affichage_, 1, False, CurrentTime);
        XFlush(affichage_);
        return t;
    }

private:
    Display* affichage_ = nullptr;
};

double centile(std::vector<double> valeurs, double p) {
    if (valeurs.empty()) return 0;
    std::sort(valeurs.begin(), valeurs.end());
    return valeurs[std::min(valeurs.size() - 1, static_cast<std::size_t>(p * static_cast<double>(valeurs.size())))];
}

// A point of the dashboard's top bar that no control covers, in view coordinates, or {-1, -1}.
constexpr const char* point_inerte = R"JS(
  const barre = document.querySelector('.topbar') ?? document.querySelector('header');
  if (!barre) return [-1, -1];
  const b = barre.getBoundingClientRect();
  const y = b.top + b.height / 2;
  for (let x = b.left + b.width / 2; x < b.right; x += 8) {
    const e = document.elementFromPoint(x, y);
    if (e && !e.closest('button, a, input, select, textarea, [role=button], [tabindex]')) return [Math.round(x), Math.round(y)];
  }
  return [-1, -1];)JS";

void BM_ChatCharge(benchmark::State& etat) {
    const int cadence = static_cast<int>(etat.range(0));
    int secondes = static_cast<int>(etat.range(1));
    if (const char* s = std::getenv("QIV_BENCH_SECONDES"); s && std::atoi(s) > 0) secondes = std::atoi(s);
    for (auto _ : etat) {
        aides::TwitchFactice twitch;
        aides::ChatTwitchFactice chat;
        aides::DossierTemporaire home;
        e2e::bienvenue_deja_vue(home.chemin(), {{"scenes", e2e::scenes_widget_chat()}});
        e2e::Session session({.home = home.chemin(),
                              .environnement = {"QIV_TWITCH_CHAT_URL=" + chat.url(), "QIV_TWITCH_HELIX_BASE=" + twitch.base_helix(),
                                                "QIV_TWITCH_OAUTH_BASE=" + twitch.base_oauth(),
                                                "QIV_TWITCH_CLIENT_ID=" + std::string(aides::TwitchFactice::client_id)},
                              .verifier_contrat = false});
        if (!e2e::attendre_script(session, e2e::tableau_pret)) {
            etat.SkipWithError("tableau de bord non chargé");
            return;
        }
        e2e::ecrire_tokens_twitch(session, aides::TwitchFactice::token_initial);
        if (!session.invoquer("chat_connecter", {{"plateforme", "twitch"}}) || !aides::attendre_que([&] { return chat.connectes() == 1; }, 60s)) {
            etat.SkipWithError("chat non connecté");
            return;
        }
        // The chat's card, "Twitch + Chat", from the connections group (open at start).
        if (session.executer("return document.querySelector('.entree[data-carte=connexions-twitch]') === null").get<bool>()) {
            e2e::cliquer(session, "[data-groupe=connexions]");
        }
        e2e::cliquer(session, ".entree[data-carte=connexions-twitch]");
        // Messages are counted, not kept: a set of their ids kept one string per message (150,000 in a 300-s run
        // at 500 a second) in the very web process whose memory is measured.
        session.executer("window.__recus = 0; window.__clics = [];"
                         "window.__QIV__.ecouter('chat:message', () => { window.__recus += 1; });"
                         "window.addEventListener('mousedown', () => window.__clics.push(performance.timeOrigin + performance.now()), true);");
        const Json point = session.executer(point_inerte);
        const auto fenetre = e2e::attendre_fenetre(session, "QIV Dashboard");
        Souris souris(session);
        if (point[0].get<int>() < 0 || fenetre.empty() || !souris.prete() ||
            !e2e::outil_affichage(session, {"xdotool", "mousemove", "--window", fenetre, std::to_string(point[0].get<int>()),
                                            std::to_string(point[1].get<int>())})) {
            etat.SkipWithError("pas de point de clic");
            return;
        }

        const auto port = session.invoquer("port_diffusion");
        aides::DossierTemporaire maison_node;
        aides::Processus node({"/usr/bin/node", (sources / "bench/chat_charge.mjs").string(),
                               "http://127.0.0.1:" + std::to_string(port->get<int>()), std::to_string(secondes)},
                              {"HOME=" + maison_node.chemin().string()});
        if (!aides::attendre_que([&] { return node.sortie().find("PRET") != std::string::npos; }, 120s)) {
            etat.SkipWithError(("Chromium : " + node.sortie() + node.erreurs()).c_str());
            return;
        }

        const pid_t programme = e2e::pid_programme(session);
        const pid_t web = processus_web(session);
        const std::string fil_principal = fmt::format("{}/task/{}", programme, programme);
        const double rss_debut = memoire_residente_mio(programme) + memoire_residente_mio(web);
        const double rss_web_debut = memoire_residente_mio(web);
        const double principal_avant = temps_processeur(fil_principal);
        const double web_avant = temps_processeur(std::to_string(web));

        // Profilers and watchers can take this as the start of the measured time.
        fmt::print(stderr, "[banc] envoi de {} messages/s pendant {} s (programme {}, web {})\n", cadence, secondes, programme, web);
        Foule foule;
        std::uint64_t envoyes = 0;
        std::vector<double> clics;
        double rss_60s = 0;
        double rss_web_60s = 0;
        auto prochain_releve = steady_clock::now() + 10s;
        const auto debut = steady_clock::now();
        const auto fin = debut + std::chrono::seconds(secondes);
        auto prochain_clic = debut + 500ms;
        while (steady_clock::now() < fin) {
            const auto maintenant = steady_clock::now();
            const auto dus = static_cast<std::uint64_t>(std::chrono::duration<double>(maintenant - debut).count() * cadence);
            while (envoyes < dus) {
                const auto ligne = foule.suivante(envoyes);
                chat.message_de(ligne.login, ligne.texte, ligne.tags);
                ++envoyes;
            }
            if (maintenant >= prochain_clic) {
                clics.push_back(souris.cliquer());
                prochain_clic += 1s;
            }
            if (rss_60s == 0 && maintenant - debut >= 60s) {
                rss_web_60s = memoire_residente_mio(web);
                rss_60s = memoire_residente_mio(programme) + rss_web_60s;
            }
            if (maintenant >= prochain_releve) {
                fmt::print(stderr, "[banc] {:.0f} s : web {:.0f} Mo, programme {:.0f} Mo\n",
                           std::chrono::duration<double>(maintenant - debut).count(), memoire_residente_mio(web), memoire_residente_mio(programme));
                prochain_releve += 10s;
            }
            std::this_thread::sleep_for(2ms);
        }
        const double principal = 100 * (temps_processeur(fil_principal) - principal_avant) / secondes;
        const double web_pct = 100 * (temps_processeur(std::to_string(web)) - web_avant) / secondes;
        const double rss_web_fin = memoire_residente_mio(web);
        const double rss_fin = memoire_residente_mio(programme) + rss_web_fin;

        if (node.attendre(120s) != 0) {
            etat.SkipWithError(("Chromium : " + node.sortie() + node.erreurs()).c_str());
            return;
        }
        const std::string sortie = node.sortie();
        const Json diffusion = Json::parse(sortie.substr(sortie.find('{')));
        // A page that fell behind answers the driver only once it has caught up: how long that took, and then
        // the messages still on their way, until none comes.
        const auto fin_envoi = steady_clock::now();
        std::optional<Json> premiere_reponse;
        for (int essai = 0; essai < 10 && !premiere_reponse; ++essai) {
            try {
                premiere_reponse = session.executer("return window.__recus");
            } catch (const std::runtime_error&) {
            }
        }
        if (!premiere_reponse) {
            etat.SkipWithError("le tableau de bord ne répond plus après 10 minutes");
            return;
        }
        const double retard_tableau = std::chrono::duration<double>(steady_clock::now() - fin_envoi).count();
        std::size_t recus = premiere_reponse->get<std::size_t>();
        aides::attendre_que([&] {
            const auto n = session.executer("return window.__recus").get<std::size_t>();
            const bool stable = n == recus;
            recus = n;
            return stable && n > 0;
        }, 30s);
        const Json instants = session.executer("return window.__clics");
        std::vector<double> latences;
        for (std::size_t i = 0; i < std::min<std::size_t>(clics.size(), instants.size()); ++i) {
            latences.push_back(instants[i].get<double>() - clics[i]);
        }

        etat.counters["envoyes"] = static_cast<double>(envoyes);
        etat.counters["principal_pct"] = principal;
        etat.counters["web_pct"] = web_pct;
        etat.counters["rendu_diffusion_pct"] = diffusion["rendu_pct"].get<double>();
        etat.counters["clic_p95_ms"] = centile(latences, 0.95);
        etat.counters["clic_max_ms"] = latences.empty() ? 0 : *std::max_element(latences.begin(), latences.end());
        etat.counters["retard_tableau_s"] = retard_tableau;
        etat.counters["clics_vus"] = static_cast<double>(instants.size());
        etat.counters["images_par_seconde"] = diffusion["images_par_seconde"].get<double>();
        etat.counters["image_p95_ms"] = diffusion["image_p95_ms"].get<double>();
        etat.counters["rss_debut_mo"] = rss_debut;
        etat.counters["rss_60s_mo"] = rss_60s;
        etat.counters["rss_fin_mo"] = rss_fin;
        etat.counters["rss_web_debut_mo"] = rss_web_debut;
        etat.counters["rss_web_60s_mo"] = rss_web_60s;
        etat.counters["rss_web_fin_mo"] = rss_web_fin;
        etat.counters["perdus_tableau"] = static_cast<double>(envoyes) - static_cast<double>(recus);
        etat.counters["perdus_diffusion"] = static_cast<double>(envoyes) - diffusion["ids"].get<double>();
        session.fermer_session();
    }
}
BENCHMARK(BM_ChatCharge)->Args({50, 60})->Args({200, 60})->Args({500, 120})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
