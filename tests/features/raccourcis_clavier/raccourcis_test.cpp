// The shortcut table and the capture commands without a display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "features/input_viewer/commandes.hpp"
#include "features/raccourcis_clavier/commandes.hpp"

using ::testing::HasSubstr;

namespace {

struct BancRaccourcis : aides::BancCommandes {
    BancRaccourcis() {
        raccourcis_clavier::enregistrer_commandes(registre);
        input_viewer::enregistrer_commandes(registre);
    }
};

}  // namespace

TEST(Raccourcis, TableGardeLesLignesReconnues) {
    BancRaccourcis banc;
    aides::CaptureJournal journal;
    const auto r = banc.appeler_json("raccourcis_definir", R"({"raccourcis": [
        {"id": "stream:toggle", "code": "KeyS", "ctrl": true, "shift": true},
        {"id": "a", "code": "ShiftLeft"},
        {"id": "b", "code": "F25", "alt": null},
        {"id": "c", "code": "NumpadEnter", "meta": false, "autre": 1},
        {"id": "stream:toggle", "code": "KeyS", "ctrl": true, "shift": true}]})");
    ASSERT_TRUE(r && *r) << (r ? r->error() : "");
    EXPECT_EQ(**r, 3);
    EXPECT_TRUE(journal.contient("[Raccourcis] Code touche non reconnu, raccourci ignoré : ShiftLeft → a"));
    EXPECT_TRUE(journal.contient("[Raccourcis] Code touche non reconnu, raccourci ignoré : F25 → b"));
    EXPECT_TRUE(journal.contient("[Raccourcis] Table mise à jour : 3 raccourci(s)"));
    EXPECT_EQ(**banc.appeler_json("raccourcis_definir", R"({"raccourcis": []})"), 0);
}

TEST(Raccourcis, ArgumentsInvalides) {
    BancRaccourcis banc;
    const std::pair<std::string_view, std::string_view> cas[] = {
        {R"({})", "commande `raccourcis_definir` : argument `raccourcis` manquant"},
        {R"({"raccourcis": {}})", "liste de raccourcis attendue, reçu {}"},
        {R"({"raccourcis": [1]})", "raccourci 0 : objet attendu, reçu 1"},
        {R"({"raccourcis": [{"code": "KeyA"}]})", "raccourci 0 : `id` manquant"},
        {R"({"raccourcis": [{"id": "x", "code": "KeyA"}, {"id": "y"}]})", "raccourci 1 : `code` manquant"},
        {R"({"raccourcis": [{"id": 3, "code": "KeyA"}]})", "raccourci 0 : `id` texte attendu, reçu 3"},
        {R"({"raccourcis": [{"id": "x", "code": "KeyA", "ctrl": "oui"}]})", "raccourci 0 : `ctrl` booléen attendu, reçu \"oui\""},
    };
    for (const auto& [arguments, texte] : cas) {
        const auto r = banc.appeler_json("raccourcis_definir", arguments);
        ASSERT_TRUE(r && !*r) << arguments;
        EXPECT_THAT(r->error(), HasSubstr(texte)) << arguments;
    }
}

TEST(Raccourcis, SansAffichageLesCommandesRepondentLErreur) {
    // Run under a virtual display or not, this test has none; the cases after it in the process get the
    // display back.
    const aides::VariableEnvironnement affichage("DISPLAY", std::nullopt);
    BancRaccourcis banc;
    const std::string texte = "Capture clavier indisponible : aucun affichage X11 (DISPLAY non défini)";
    EXPECT_EQ(*banc.appeler("raccourcis_demarrer"), Resultat<Json>(echec(texte)));
    EXPECT_EQ(*banc.appeler("input_viewer_demarrer"), Resultat<Json>(echec(texte)));
    // Nothing stayed half started: the stops have nothing to do, a new start fails the same way.
    EXPECT_EQ(*banc.appeler("input_viewer_arreter"), Resultat<Json>(Json(nullptr)));
    EXPECT_EQ(*banc.appeler("raccourcis_arreter"), Resultat<Json>(Json(nullptr)));
    ::setenv("DISPLAY", ":65000", 1);
    EXPECT_EQ(*banc.appeler("input_viewer_demarrer"),
              Resultat<Json>(echec("Capture clavier indisponible : impossible d'ouvrir l'affichage X11 :65000")));
    EXPECT_TRUE(banc.app->evenements().empty());
}
