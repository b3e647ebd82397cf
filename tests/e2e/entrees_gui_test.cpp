// Input capture in the real program: the page binds a shortcut and starts the input viewer through the
// bridge, a keyboard types on the program's display, and the page hears both; then the window closes
// while the capture runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

using namespace std::chrono_literals;

namespace {

// A session on a display of its own (the driver starts one when none is given): the keys typed here
// must reach no other test's window, and theirs must not reach this capture.
std::unique_ptr<e2e::Session> session_affichage_prive() {
    std::optional<std::string> display;
    if (const char* d = std::getenv("DISPLAY")) display = d;
    ::unsetenv("DISPLAY");
    auto session = std::make_unique<e2e::Session>();
    if (display) ::setenv("DISPLAY", display->c_str(), 1);
    return session;
}

void xdotool(const e2e::Session& session, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    ASSERT_TRUE(e2e::outil_affichage(session, std::move(arguments)));
}

}  // namespace

TEST(EntreesE2E, RaccourciEtInputViewerDepuisLaPage) {
    const auto session = session_affichage_prive();
    session->executer(
        "window.recus = [];"
        "for (const nom of ['raccourci:declenche', 'input-viewer:clavier'])"
        "  window.__QIV__.ecouter(nom, e => window.recus.push([nom, e.payload]));");
    const Json table = Json::array({{{"id", "ecran-attente:toggle"}, {"code", "KeyB"}, {"ctrl", true}, {"shift", true}}});
    EXPECT_EQ(session->invoquer("raccourcis_definir", {{"raccourcis", table}}), Resultat<Json>(Json(1)));
    EXPECT_EQ(session->invoquer("raccourcis_demarrer"), Resultat<Json>(Json(nullptr)));
    EXPECT_EQ(session->invoquer("input_viewer_demarrer"), Resultat<Json>(Json(nullptr)));

    xdotool(*session, {"keydown", "Control_L", "keydown", "Shift_L", "keydown", "b"});
    const auto recu = [&](const Json& attendu) {
        return aides::attendre_que(
            [&] { return session->executer("return JSON.stringify(window.recus).includes(arguments[0])", {attendu.dump()}) == true; },
            10s);
    };
    EXPECT_TRUE(recu(Json::array({"raccourci:declenche", {{"id", "ecran-attente:toggle"}}})));
    EXPECT_TRUE(recu(Json::array({"input-viewer:clavier", {{"touche", "KeyB"}, {"etat", "down"}}})));
    xdotool(*session, {"keyup", "b", "keyup", "Shift_L", "keyup", "Control_L"});
    EXPECT_TRUE(recu(Json::array({"input-viewer:clavier", {{"touche", "ControlLeft"}, {"etat", "up"}}})));
    EXPECT_EQ(session->executer("return window.recus.filter(([nom]) => nom === 'raccourci:declenche').length"), 1);

    EXPECT_EQ(session->invoquer("input_viewer_arreter"), Resultat<Json>(Json(nullptr)));
    EXPECT_EQ(session->invoquer("raccourcis_arreter"), Resultat<Json>(Json(nullptr)));
    const auto journal = session->journal();
    EXPECT_NE(journal.find("[Raccourcis] Déclenché : ecran-attente:toggle"), std::string::npos);
    EXPECT_NE(journal.find("[InputViewer] Arrêt capture globale"), std::string::npos);
    // What was typed is nowhere in the log.
    EXPECT_EQ(journal.find("KeyB"), std::string::npos);

    // Closing the window while the capture runs: the threads are stopped before the exit clean-up.
    EXPECT_EQ(session->invoquer("input_viewer_demarrer"), Resultat<Json>(Json(nullptr)));
    EXPECT_EQ(session->invoquer("raccourcis_demarrer"), Resultat<Json>(Json(nullptr)));
    session->fermer_session();
    ASSERT_TRUE(session->attendre_fin_programme()) << session->journal();
    EXPECT_EQ(session->erreurs().find("Sanitizer"), std::string::npos) << session->erreurs();
    EXPECT_EQ(session->erreurs().find("runtime error"), std::string::npos) << session->erreurs();
}
