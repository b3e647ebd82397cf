// C# that community auto-splitter scripts write and that the translation once broke: a dictionary
// initialiser whose entries carry "//" comments, named arguments inside a block and generic type arguments
// written with spaces. Each form is a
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
    std::string_view reponse_split;  // what the split block answers, as JSON
};

const Forme formes[] = {
    {"dictionnaire_commente.asl", R"("Forêt {1}|Grotte|Sommet, fin|3")"},
    {"argument_nomme.asl", "true"},
    {"generiques_espaces.asl", R"("boss/fin")"},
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
        EXPECT_EQ(derniere_erreur_script(moteur.bridge), std::nullopt);
        const auto split = executer_methode(moteur.bridge, "split", "{}", "{}", "{}", std::nullopt, moteur.settings);
        ASSERT_TRUE(split) << split.error();
        EXPECT_EQ(*split, forme.reponse_split);
    }
    EXPECT_FALSE(journal.contient("[ASL Transpiler]"));
}
