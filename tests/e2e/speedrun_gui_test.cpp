// The speedrun runtime in the real program: a splitter widget created in the scene editor, its script
// chosen in the native file dialog and the splitter started from its options; the engine finds the fake
// game and its events reach the page; a script whose startup never ends holds the window about a second,
// not forever; the window closes while the engine runs.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <unistd.h>

#include <ranges>

#include "aides/aides.hpp"
#include "aides/jeu_factice.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

using namespace std::chrono_literals;

namespace {

// The system refuses to let a process read another that it did not start when the ptrace policy says so
// (and the test does not run as root): the program then reports the refusal instead of attaching.
bool lecture_refusee_par_le_systeme() {
    if (::geteuid() == 0) return false;
    std::error_code erreur;
    if (!std::filesystem::exists("/proc/sys/kernel/yama/ptrace_scope", erreur)) return false;
    const auto politique = aides::lire_fichier("/proc/sys/kernel/yama/ptrace_scope");
    return !politique.empty() && politique[0] != '0';
}

}  // namespace

TEST(SpeedrunE2E, RunDepuisLaPageContreLeJeu) {
    aides::DossierTemporaire home;
    e2e::bienvenue_deja_vue(home.chemin());
    e2e::Session session({.home = home.chemin()});
    ASSERT_TRUE(e2e::attendre_script(session, "return document.querySelector('.app .sidebar .panneau-options') !== null"))
        << session.journal();
    aides::JeuFactice jeu;
    session.executer("window.speedrun = []; window.__QIV__.ecouter('speedrun:event', e => window.speedrun.push(e.payload));");
    const auto recu = [&](std::string_view type) {
        return e2e::attendre_script(session, fmt::format("return window.speedrun.some(e => e.type === '{}')", type), 20s);
    };
    EXPECT_EQ(session.invoquer("speedrun_est_actif"), Resultat<Json>(Json(false)));

    const auto script = jeu.dossier() / "jeu.asl";
    aides::ecrire_fichier(script, fmt::format(R"(state("{}") {{ int compteur : 0x{:x}; }}
startup {{ }}
start {{ return current.compteur > old.compteur; }}
split {{ return current.compteur > old.compteur; }})",
                                              jeu.nom(), jeu.decalage("compteur")));
    // A splitter widget from the creation card; its options come up with it.
    e2e::cliquer(session, "[data-groupe=scene]");
    e2e::cliquer(session, ".entree[data-carte=creation-widget]");
    ASSERT_TRUE(e2e::attendre_script(session, "return document.querySelector('.types .type:nth-child(6)') !== null"));
    e2e::cliquer(session, ".types .type:nth-child(6)");
    e2e::cliquer(session, ".tailles .principal");
    ASSERT_TRUE(e2e::attendre_script(session, "return document.querySelectorAll('.coque-widget').length === 1"));
    e2e::cliquer(session, ".coque-widget");
    ASSERT_TRUE(e2e::attendre_script(session, "return document.querySelector('.section-panneau .entete') !== null"));
    if (session.executer("return document.querySelector('.section-panneau .entete').getAttribute('aria-expanded')") != "true") {
        e2e::cliquer(session, ".section-panneau .entete");
    }
    ASSERT_TRUE(e2e::attendre_script(session, "return document.querySelector('.section-type > button') !== null"));
    // The script chosen in the native dialog, its name shown once loaded.
    const auto avant = e2e::fenetres_visibles(session);
    e2e::cliquer(session, ".section-type > button:first-of-type");
    e2e::choisir_fichier(session, avant, script);
    ASSERT_TRUE(e2e::attendre_script(session, "return document.querySelector('.section-type .valeur')?.textContent.includes('jeu.asl')"))
        << session.journal();
    e2e::cliquer(session, ".section-type > button:last-of-type");
    EXPECT_TRUE(aides::attendre_que([&] { return session.journal().find("[ASL] Moteur démarré (0 splits)") != std::string::npos; }, 20s))
        << session.journal();
    EXPECT_EQ(session.invoquer("speedrun_est_actif"), Resultat<Json>(Json(true)));
    EXPECT_EQ(session.invoquer("speedrun_action_manuelle", {{"action", "Start"}}),
              Resultat<Json>(echec("Action manuelle inconnue: Start")));

    if (lecture_refusee_par_le_systeme()) {
        EXPECT_TRUE(aides::attendre_que(
            [&] { return session.journal().find(fmt::format("[Speedrun] OpenProcess failed for PID {} ({}): Operation not permitted",
                                                            jeu.pid(), jeu.nom())) != std::string::npos; },
            20s))
            << session.journal();
    } else {
        ASSERT_TRUE(recu("connected")) << session.journal();
        const auto connecte = session.executer("return window.speedrun.find(e => e.type === 'connected')");
        EXPECT_EQ(connecte["process"], jeu.nom_processus());
        EXPECT_EQ(connecte["pid"], jeu.pid());
        jeu.etape();
        ASSERT_TRUE(recu("started"));
        ASSERT_TRUE(recu("time"));
        jeu.etape();
        ASSERT_TRUE(recu("split"));
        EXPECT_EQ(session.executer("return window.speedrun.find(e => e.type === 'split').index"), 1);

        // The widget shows the split; paused, the time stops on one text that both pages must show.
        const std::string lignes =
            "return JSON.stringify([...document.querySelectorAll('.widget-speedrun .splits li')]"
            ".map((li) => [...li.children].map((c) => c.textContent).join(' ')))";
        const auto split = session.executer("return window.speedrun.find(e => e.type === 'split').time").get<std::string>();
        EXPECT_TRUE(e2e::attendre_script(session, fmt::format("{} === '{}'", lignes, Json::array({"#1 " + split}).dump())))
            << session.executer(lignes);
        EXPECT_EQ(session.invoquer("speedrun_action_manuelle", {{"action", "pause"}}), Resultat<Json>(Json(nullptr)));
        ASSERT_TRUE(recu("paused"));
        // Events come in order: every time after "paused" carries the frozen value.
        const std::string temps_fige =
            "const i = window.speedrun.findIndex(e => e.type === 'paused');"
            "const t = window.speedrun.slice(i).find(e => e.type === 'time');";
        ASSERT_TRUE(e2e::attendre_script(session, temps_fige + "return t !== undefined", 20s));
        const auto temps = session.executer(temps_fige + "return t.gameTime || t.realTime").get<std::string>();
        EXPECT_TRUE(e2e::attendre_script(session, fmt::format("return document.querySelector('.widget-speedrun .temps')?.textContent === '{}'", temps)));
        EXPECT_EQ(session.executer("return [...document.querySelectorAll('.widget-speedrun .controles button')]"
                                   ".map(b => b.textContent + (b.disabled ? '-' : '+')).join(' ')"),
                  "Split- Skip+ Undo+ Resume+ Reset+");
        session.capture_ecran("speedrun-tableau");

        // The broadcast page as OBS shows it: the same texts, no button, nothing asked of the engine.
        const auto startups = [&] { return std::ranges::distance(session.journal() | std::views::split(std::string_view("[ASL] Startup exécuté"))); };
        const auto avant_diffusion = startups();
        const auto port = session.invoquer("port_diffusion");
        ASSERT_TRUE(port.has_value() && port->is_number_integer());
        std::filesystem::create_directories(e2e::dossier_artefacts());
        aides::DossierTemporaire maison_node;
        aides::Processus chromium({"/usr/bin/node", (std::filesystem::path(QIV_SOURCES) / "tests/e2e/speedrun_diffusion.mjs").string(),
                                   "http://127.0.0.1:" + std::to_string(port->get<int>()),
                                   Json{{"temps", temps}, {"splits", Json::array({"#1 " + split})}}.dump()},
                                  {"HOME=" + maison_node.chemin().string(), "QIV_ARTEFACTS=" + e2e::dossier_artefacts().string()});
        EXPECT_EQ(chromium.attendre(60s), 0) << chromium.sortie() << chromium.erreurs();
        EXPECT_EQ(startups(), avant_diffusion) << session.journal();
    }

    // A startup block that never ends: the load answers once its bound has stopped it.
    aides::ecrire_fichier(jeu.dossier() / "boucle.asl", "startup { while (true) {} }\nsplit { return false; }");
    const auto debut = std::chrono::steady_clock::now();
    const auto boucle = session.invoquer("speedrun_charger_asl", {{"path", (jeu.dossier() / "boucle.asl").string()}});
    EXPECT_TRUE(boucle) << boucle.error();
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 5s);
    EXPECT_EQ(session.executer("return 1 + 1"), 2);
    EXPECT_NE(session.journal().find("[ASL] Error in startup: Exécution startup: délai d'exécution dépassé"), std::string::npos);
    EXPECT_EQ(session.invoquer("speedrun_action_manuelle", {{"action", "reset"}}), Resultat<Json>(Json(nullptr)));

    // The window closes while the engine ticks: the program ends cleanly.
    session.fermer_session();
    ASSERT_TRUE(session.attendre_fin_programme()) << session.journal();
    EXPECT_EQ(session.erreurs().find("Sanitizer"), std::string::npos) << session.erreurs();
    EXPECT_EQ(session.erreurs().find("runtime error"), std::string::npos) << session.erreurs();
}
