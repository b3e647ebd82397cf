// The labels of the keys follow the layout the X server uses at the moment of the call: the same
// physical keys print other characters on a French, an American and a German keyboard.
#include <gtest/gtest.h>

#include <cstdlib>

#include "aides/affichage_virtuel.hpp"
#include "aides/banc_commandes.hpp"
#include "features/raccourcis_clavier/commandes.hpp"
#include "features/raccourcis_clavier/libelles.hpp"

namespace {

struct Cas {
    const char* disposition;
    std::vector<std::pair<const char*, const char*>> libelles;
};

}  // namespace

TEST(LibellesClavier, SuiventLaDispositionDuServeur) {
    aides::AffichageVirtuel affichage;
    aides::BancCommandes banc;
    raccourcis_clavier::enregistrer_commandes(banc.registre);
    const Cas cas[] = {
        {"fr",
         {{"KeyQ", "A"}, {"KeyA", "Q"}, {"KeyW", "Z"}, {"KeyZ", "W"}, {"KeyM", ","}, {"Semicolon", "M"}, {"Comma", ";"},
          {"Period", ":"}, {"Slash", "!"}, {"Backquote", "²"}, {"Quote", "ù"}, {"Backslash", "*"}, {"IntlBackslash", "<"},
          {"Minus", ")"}, {"BracketRight", "$"},
          // A dead key shows its accent.
          {"BracketLeft", "^"}}},
        {"us", {{"KeyQ", "Q"}, {"KeyA", "A"}, {"Semicolon", ";"}, {"BracketLeft", "["}, {"Backquote", "`"}, {"Quote", "'"}}},
        // A letter on a punctuation key prints its capital; the second level of other keys is not used.
        {"de", {{"KeyY", "Z"}, {"KeyZ", "Y"}, {"Semicolon", "Ö"}, {"BracketLeft", "Ü"}, {"Minus", "ß"}, {"Equal", "´"}}},
    };
    for (const auto& c : cas) {
        ASSERT_TRUE(affichage.outil({"setxkbmap", c.disposition})) << c.disposition;
        const auto reponse = banc.appeler("clavier_libelles_touches");
        ASSERT_TRUE(reponse && *reponse) << c.disposition << " " << (reponse ? reponse->error() : "");
        const Json& libelles = **reponse;
        for (const auto& [code, libelle] : c.libelles) EXPECT_EQ(libelles.value(code, ""), libelle) << c.disposition << " " << code;
        // Keys whose print does not depend on the layout are not listed.
        EXPECT_FALSE(libelles.contains("Digit1") || libelles.contains("Enter") || libelles.contains("Space")) << libelles.dump();
    }
}

TEST(LibellesClavier, SansAffichageLErreurDuServeur) {
    const char* display = std::getenv("DISPLAY");
    const std::string precedent = display ? display : "";
    ::unsetenv("DISPLAY");
    const auto libelles = raccourcis_clavier::libelles_touches();
    if (!precedent.empty()) ::setenv("DISPLAY", precedent.c_str(), 1);
    ASSERT_FALSE(libelles);
    EXPECT_EQ(libelles.error(), "aucun affichage X11 (DISPLAY non défini)");
}
