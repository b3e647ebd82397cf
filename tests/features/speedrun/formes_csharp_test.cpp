// C# that community auto-splitter scripts write and that the translation once broke: a dictionary
// initialiser whose entries carry "//" comments, named arguments inside a block, generic type arguments
// written with spaces, and a .NET helper library loaded from LiveSplit's Components folder. Each form is a
// small script of our own (tests/cas/asl_formes), loaded as a streamer's script is: its blocks translate
// to code the engine parses, its startup runs, and its split block answers what the C# means.
#include <gtest/gtest.h>

#include <filesystem>

#include "aides/aides.hpp"
#include "aides/capture_journal.hpp"
#include "features/speedrun/asl/parser/parser_asl.hpp"
#include "features/speedrun/engine/asl_engine/moteur.hpp"
#include "features/speedrun/engine/transpiler/syntaxe_js.hpp"
#include "features/speedrun/engine/transpiler/transpiler.hpp"

using namespace speedrun;

namespace {

struct Forme {
    std::string_view script;
    std::string_view reponse_split;     // what the split block answers, as JSON
    std::string_view erreur_startup;    // what the startup block threw ("" for nothing)
};

constexpr std::string_view assistant =
    "Ce script a besoin de l'assistant « asl-help » (Unity), une bibliothèque .NET de LiveSplit (Components/asl-help) "
    "que ce programme ne peut pas charger";

const Forme formes[] = {
    {"dictionnaire_commente.asl", R"("Forêt {1}|Grotte|Sommet, fin|3")", ""},
    {"argument_nomme.asl", "true", ""},
    {"generiques_espaces.asl", R"("boss/fin")", ""},
    // The helper cannot run here: the script loads, and each use of it fails with the same words.
    {"assistant_dotnet.asl", "null", assistant},
};

std::filesystem::path chemin_forme(std::string_view nom) {
    return std::filesystem::path(QIV_SOURCES) / "tests/cas/asl_formes" / nom;
}

}  // namespace

TEST(FormesCsharp, TraduitesCommeLeCsharpLesEntend) {
    const aides::CaptureJournal journal;
    for (const auto& forme : formes) {
        SCOPED_TRACE(forme.script);
        const auto chemin = chemin_forme(forme.script);
        const auto script = parser_asl(aides::lire_fichier(chemin));
        ASSERT_TRUE(script) << script.error();
        for (const auto nom : noms_blocs_asl) {
            if (const auto corps = script->bloc(nom)) {
                EXPECT_EQ(syntaxe_js::erreur_syntaxe(nom, transpiler_asl(*corps)), "") << nom;
            }
        }

        auto moteur = creer_moteur_asl();
        const auto reglages = charger_script(moteur, chemin.string());
        ASSERT_TRUE(reglages) << reglages.error();
        const auto erreur_startup = derniere_erreur_script(moteur.bridge);
        if (forme.erreur_startup.empty()) {
            EXPECT_EQ(erreur_startup, std::nullopt);
        } else {
            EXPECT_EQ(erreur_startup, "startup: " + std::string(forme.erreur_startup));
            // The streamer is told, on the page as in the log.
            EXPECT_EQ(moteur.assistant_manquant, std::string(forme.erreur_startup));
            ASSERT_EQ(moteur.a_emettre.size(), 1u);
            EXPECT_EQ(moteur.a_emettre.front().type, TypeEvenement::error);
            EXPECT_EQ(moteur.a_emettre.front().message, forme.erreur_startup);
        }
        const auto split = executer_methode(moteur.bridge, "split", "{}", "{}", "{}", std::nullopt, moteur.settings);
        ASSERT_TRUE(split) << split.error();
        EXPECT_EQ(*split, forme.reponse_split);
        if (!forme.erreur_startup.empty()) {
            EXPECT_EQ(derniere_erreur_script(moteur.bridge), "split: " + std::string(forme.erreur_startup));
        }
    }
    EXPECT_FALSE(journal.contient("[ASL Transpiler]"));
    EXPECT_TRUE(journal.contient("[ASL] " + std::string(assistant)));
}
