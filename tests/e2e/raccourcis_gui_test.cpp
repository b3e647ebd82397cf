// Global shortcuts in the real program on a French keyboard (the display's layout set to "fr"), with
// real keys: the editor records the key printed "A" as the physical key "KeyQ" and shows it as "A";
// pressed while another program has the focus it fires its action once, and not with one more
// modifier; the default Ctrl + Shift + W (the key printed "Z") closes every open card. After a restart on
// the same HOME the shortcut is handed to the core again and the same key fires, without opening the
// editor.
#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

using namespace std::chrono_literals;
using namespace e2e;

namespace {

Json trois_scenes() {
    Json scenes = Json::array();
    for (const auto& [id, nom] : {std::pair{"s_un", "Un"}, {"s_deux", "Deux"}, {"s_trois", "Trois"}}) {
        scenes.push_back({{"id", id}, {"nom", nom}, {"fond", nullptr}, {"privee", false}, {"widgets", Json::array()}});
    }
    return {{"schemaVersion", 9}, {"sceneActiveId", "s_un"}, {"version", 1}, {"scenes", scenes}};
}

std::string scene_active(Session& session) {
    return session.executer("return document.querySelector('.scene-onglet.actif .nom')?.textContent ?? ''").get<std::string>();
}

// Held 100 ms, as a hand would: the keyboard engine reads the keys' state, not each event.
std::vector<std::string> appuyer(const std::string& fenetre, std::vector<std::string> combinaisons) {
    std::vector<std::string> arguments = {"xdotool", "windowfocus", "--sync", fenetre};
    for (auto& c : combinaisons) arguments.insert(arguments.end(), {"keydown", c, "sleep", "0.1", "keyup", c, "sleep", "0.1"});
    return arguments;
}

}  // namespace

TEST(RaccourcisE2E, ClavierFrancaisDeLEditeurAuRaccourciGlobal) {
    aides::DossierTemporaire home;
    bienvenue_deja_vue(home.chemin(), {{"scenes", trois_scenes()}});
    Session session({.home = home.chemin()});
    ASSERT_TRUE(attendre_script(session, tableau_pret));
    ASSERT_TRUE(outil_affichage(session, {"setxkbmap", "fr"}));
    ASSERT_TRUE(aides::attendre_que([&] { return scene_active(session) == "Un"; }, 30s));

    // The editor, opened from the sidebar's tools: a capture on "Next QIV scene", then Ctrl + Shift and
    // the key printed A, typed into the dashboard's window.
    cliquer(session, "[data-groupe=outils]");
    cliquer(session, ".entree[data-carte=raccourcis-clavier]");
    const std::string ligne = ".ligne[data-action='scenes:suivante']";
    ASSERT_TRUE(attendre_script(session, "return document.querySelector(\"" + ligne + " .definir\") !== null"));
    cliquer(session, ligne + " .definir");
    const auto tableau = attendre_fenetre(session, "QIV Dashboard");
    ASSERT_FALSE(tableau.empty());
    ASSERT_TRUE(outil_affichage(session, {"xdotool", "windowfocus", "--sync", tableau, "key", "ctrl+shift+a"}));
    ASSERT_TRUE(attendre_script(session, "return document.querySelector(\"" + ligne + " .badge\")?.textContent === 'Ctrl + Maj + A'", 20s))
        << session.executer("return document.querySelector(\"" + ligne + "\")?.textContent").dump();
    session.executer("document.querySelector(arguments[0]).scrollIntoView({block: 'center'})", Json::array({ligne}));
    session.capture_ecran("raccourcis-editeur-azerty");
    // Saved as the physical key (key order aside).
    const auto attendu = nlohmann::json::parse(R"({"code": "KeyQ", "ctrl": true, "shift": true, "alt": false, "meta": false})");
    const auto enregistre = [&] {
        const auto v = fichier_parametres(session).value("/raccourcis-clavier/assignations/scenes:suivante"_json_pointer, Json());
        return nlohmann::json::parse(v.dump());
    };
    ASSERT_TRUE(aides::attendre_que([&] { return enregistre() == attendu; }, 10s)) << fichier_parametres(session).dump();

    // Another program in front: the shortcut still fires, once.
    aides::Processus autre({"/usr/bin/xmessage", "-title", "Autre programme", "Un jeu au premier plan"}, affichage_programme(session));
    const auto fenetre_autre = attendre_fenetre(session, "Autre programme");
    ASSERT_FALSE(fenetre_autre.empty());
    ASSERT_TRUE(outil_affichage(session, appuyer(fenetre_autre, {"ctrl+shift+a"})));
    ASSERT_TRUE(aides::attendre_que([&] { return scene_active(session) == "Deux"; }, 10s)) << session.journal();

    // One more modifier: nothing. Then Ctrl + Shift + the key printed Z, the default of "Close all
    // cards"; once it has run, everything typed before it has been heard.
    cliquer(session, "[data-groupe=scene]");
    cliquer(session, ".entree[data-carte=wallpaper]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.carte-flottante').length === 2"));
    ASSERT_TRUE(outil_affichage(session, appuyer(fenetre_autre, {"ctrl+shift+alt+a", "ctrl+shift+z"})));
    ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.carte-flottante').length === 0", 10s)) << session.journal();
    EXPECT_EQ(scene_active(session), "Deux");
    const auto journal = session.journal();
    EXPECT_EQ(aides::occurrences(journal, "[Raccourcis] Déclenché : scenes:suivante"), 1u) << journal;
    EXPECT_EQ(aides::occurrences(journal, "[Raccourcis] Déclenché : interface:fermer-toutes-cartes"), 1u);
    capturer_ecran_entier(session, "raccourcis-apres-fermeture");

    // The next day: the other program still in front, the same key.
    const auto debut = redemarrer_meme_home(session);
    ASSERT_TRUE(aides::attendre_que([&] { return scene_active(session) == "Deux"; }, 30s));
    ASSERT_TRUE(aides::attendre_que([&] { return session.journal().find("[Raccourcis] Subscriber enregistré", debut) != std::string::npos; }, 30s));
    ASSERT_TRUE(outil_affichage(session, appuyer(fenetre_autre, {"ctrl+shift+a"})));
    ASSERT_TRUE(aides::attendre_que([&] { return scene_active(session) == "Trois"; }, 10s)) << session.journal().substr(debut);
    EXPECT_EQ(aides::occurrences(session.journal().substr(debut), "[Raccourcis] Déclenché : scenes:suivante"), 1u);
}
