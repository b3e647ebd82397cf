// Global shortcuts against a real X server (a private Xvfb driven by xdotool), through the three
// commands as the page calls them. The input viewer runs beside them as the witness of every key
// change: it is called after the shortcuts in the same poll cycle, so once it reports a key, whatever
// that key fired has been emitted.
#include <gtest/gtest.h>

#include "aides/affichage_virtuel.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "features/input_viewer/commandes.hpp"
#include "features/raccourcis_clavier/commandes.hpp"

using namespace std::chrono_literals;

namespace {

struct Etape {
    const char* action;  // "keydown" or "keyup"
    // A keysym, or a key code for the right-hand modifiers (the server's evdev codes): to type their
    // keysym xdotool would press the left one as well.
    const char* keysym;
    const char* nom;     // the key's name in the viewer's events
};

using Ids = std::vector<std::string>;

struct BancRaccourcis : aides::BancCommandes {
    BancRaccourcis() {
        raccourcis_clavier::enregistrer_commandes(registre);
        input_viewer::enregistrer_commandes(registre);
    }

    void definir(std::string_view table, int gardes) {
        ASSERT_EQ(*appeler_json("raccourcis_definir", table), Resultat<Json>(Json(gardes)));
    }
    void appel_nul(std::string nom) { ASSERT_EQ(*appeler(std::move(nom)), Resultat<Json>(Json(nullptr))); }

    Ids declenches() const {
        Ids ids;
        for (const auto& c : app->charges("raccourci:declenche")) ids.push_back(c["id"].get<std::string>());
        return ids;
    }

    // Plays the steps one by one, each seen by the engine before the next; answers what fired.
    Ids jouer(const aides::AffichageVirtuel& affichage, const std::vector<Etape>& etapes, std::size_t attendus = 0) {
        const auto avant = declenches().size();
        for (const auto& e : etapes) {
            const Json vue{{"touche", e.nom}, {"etat", std::string_view(e.action) == "keydown" ? "down" : "up"}};
            const auto deja = app->nombre("input-viewer:clavier", vue);
            EXPECT_TRUE(affichage.outil({"xdotool", e.action, e.keysym}));
            EXPECT_TRUE(aides::attendre_que([&] { return app->nombre("input-viewer:clavier", vue) > deja; }, 10s)) << e.keysym;
        }
        // A subscriber registered after the witness fires just after it: wait for what is expected.
        aides::attendre_que([&] { return declenches().size() >= avant + attendus; }, 10s);
        const auto ids = declenches();
        return {ids.begin() + static_cast<std::ptrdiff_t>(avant), ids.end()};
    }
};

const std::vector<Etape> ctrl_shift_s = {{"keydown", "Control_L", "ControlLeft"}, {"keydown", "62", "ShiftRight"},
                                         {"keydown", "s", "KeyS"},                {"keyup", "s", "KeyS"},
                                         {"keyup", "62", "ShiftRight"},      {"keyup", "Control_L", "ControlLeft"}};

}  // namespace

TEST(RaccourcisGlobaux, ModificateursExacts) {
    aides::AffichageVirtuel affichage;
    BancRaccourcis banc;
    aides::CaptureJournal journal;
    banc.definir(R"({"raccourcis": [
        {"id": "stream:toggle", "code": "KeyS", "ctrl": true, "shift": true},
        {"id": "doublon", "code": "KeyS", "ctrl": true, "shift": true},
        {"id": "pave", "code": "NumpadEnter", "alt": true},
        {"id": "entree", "code": "Enter", "alt": true}]})", 4);
    banc.appel_nul("raccourcis_demarrer");
    banc.appel_nul("raccourcis_demarrer");
    EXPECT_TRUE(journal.contient("[Raccourcis] déjà actif — rien à faire"));
    banc.appel_nul("input_viewer_demarrer");

    // Either Ctrl and either Shift; both rows of the same combination fire, in table order, once.
    EXPECT_EQ(banc.jouer(affichage, ctrl_shift_s), (Ids{"stream:toggle", "doublon"}));
    EXPECT_TRUE(journal.contient("[Raccourcis] Déclenché : stream:toggle"));
    // An extra modifier, or the key before its modifiers: nothing.
    EXPECT_EQ(banc.jouer(affichage, {{"keydown", "Alt_L", "AltLeft"}, {"keydown", "105", "ControlRight"},
                                     {"keydown", "Shift_L", "ShiftLeft"}, {"keydown", "s", "KeyS"}, {"keyup", "s", "KeyS"},
                                     {"keyup", "Shift_L", "ShiftLeft"}, {"keyup", "105", "ControlRight"},
                                     {"keyup", "Alt_L", "AltLeft"}}),
              Ids{});
    EXPECT_EQ(banc.jouer(affichage, {{"keydown", "s", "KeyS"}, {"keydown", "Control_L", "ControlLeft"},
                                     {"keydown", "Shift_L", "ShiftLeft"}, {"keyup", "Shift_L", "ShiftLeft"},
                                     {"keyup", "Control_L", "ControlLeft"}, {"keyup", "s", "KeyS"}}),
              Ids{});
    // The keypad's Enter and the main Enter are two keys.
    EXPECT_EQ(banc.jouer(affichage, {{"keydown", "Alt_L", "AltLeft"}, {"keydown", "KP_Enter", "NumpadEnter"},
                                     {"keyup", "KP_Enter", "NumpadEnter"}, {"keydown", "Return", "Enter"},
                                     {"keyup", "Return", "Enter"}, {"keyup", "Alt_L", "AltLeft"}}),
              (Ids{"pave", "entree"}));

    // Stopped: nothing fires; started again: the table sent before the stop still holds.
    banc.appel_nul("raccourcis_arreter");
    banc.appel_nul("raccourcis_arreter");
    EXPECT_EQ(banc.jouer(affichage, ctrl_shift_s), Ids{});
    banc.appel_nul("raccourcis_demarrer");
    EXPECT_EQ(banc.jouer(affichage, ctrl_shift_s, 2), (Ids{"stream:toggle", "doublon"}));
    banc.appel_nul("raccourcis_arreter");
    banc.appel_nul("input_viewer_arreter");
}

TEST(RaccourcisGlobaux, ToucheProgrammeeSurUnClavierFrancais) {
    // The page records the physical key (a browser's `event.code`): on a French keyboard the key
    // labelled A is "KeyQ", and the shortcut fires on that key, not on the one labelled Q.
    aides::AffichageVirtuel affichage;
    ASSERT_TRUE(affichage.outil({"setxkbmap", "fr"}));
    BancRaccourcis banc;
    banc.definir(R"({"raccourcis": [{"id": "touche-a", "code": "KeyQ", "ctrl": true}]})", 1);
    banc.appel_nul("raccourcis_demarrer");
    banc.appel_nul("input_viewer_demarrer");
    EXPECT_EQ(banc.jouer(affichage, {{"keydown", "Control_L", "ControlLeft"}, {"keydown", "a", "KeyQ"}, {"keyup", "a", "KeyQ"},
                                     {"keyup", "Control_L", "ControlLeft"}}),
              Ids{"touche-a"});
    EXPECT_EQ(banc.jouer(affichage, {{"keydown", "Control_L", "ControlLeft"}, {"keydown", "q", "KeyA"}, {"keyup", "q", "KeyA"},
                                     {"keyup", "Control_L", "ControlLeft"}}),
              Ids{});
    banc.appel_nul("input_viewer_arreter");
    banc.appel_nul("raccourcis_arreter");
}
