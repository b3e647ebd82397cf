// The speedrun runtime in the real program: a splitter widget created in the scene editor, its script
// chosen in the native file dialog and the splitter started from its options; the engine finds the fake
// game and its events reach the page; a script whose startup never ends holds the window about a second,
// not forever; the window closes while the engine runs.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <unistd.h>

#include "aides/aides.hpp"
#include "aides/jeu_factice.hpp"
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
