#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "aides/aides.hpp"
#include "aides/capture_journal.hpp"
#include "features/speedrun/asl/parser/parser_asl.hpp"
#include "features/speedrun/engine/transpiler/syntaxe_js.hpp"
#include "features/speedrun/engine/transpiler/transpiler.hpp"
#include "features/speedrun/scripts_fixtures.hpp"

// Blocks that use C# the translation does not rewrite, with what stops the engine's parser.
const std::map<std::string, std::string_view> refus_connus = {
    {"Jujstme+Autosplitters--Barbie_and_the_Magic_of_Pegasus_LiveSplit.BarbiePegasus startup", "string[,] array"},
    {"Jujstme+Autosplitters--Halo_Infinite_HaloInfinite startup", "dynamic[,] array"},
    {"Jujstme+Autosplitters--Hot_Shot_Racing_HotShotRacing startup", "string[,] array"},
    {"Jujstme+Autosplitters--Kao_the_Kangaroo_LiveSplit.KaoTheKangaroo2022 startup", "dynamic[,] array"},
    {"Jujstme+Autosplitters--Pac-Man_World_Re-Pac_LiveSplit.PacManWorldRePac startup", "dynamic[,] array"},
    {"Jujstme+Autosplitters--Halo_Infinite_HaloInfinite init", "typed lambda parameters (SignatureScanner s, …) =>"},
    {"Jujstme+Autosplitters--Template_GameCube startup", "typed lambda parameter (string obj) =>"},
    {"Jujstme+Autosplitters--Template_Wii startup", "typed lambda parameter (string obj) =>"},
    {"mitchell-merry+autosplitters--Doom_The_Dark_Ages_doomthedarkages init", "typed catch clause (Exception e)"},
    {"mitchell-merry+autosplitters--Northbury_Grove_3_-_Walls_Closing_In_nbg3 startup", "new[] { … }"},
};

TEST(TranspilerScriptsReels, ParseTraduitEtCompile) {
    const aides::CaptureJournal journal;
    for (const auto& chemin : speedrun_tests::scripts_communautaires()) {
        const auto script = speedrun::parser_asl(aides::lire_fichier(chemin));
        ASSERT_TRUE(script) << chemin.filename() << " : " << script.error();
        for (const auto nom : speedrun::noms_blocs_asl) {
            const auto corps = script->bloc(nom);
            if (!corps) continue;
            const std::string cle = chemin.stem().string() + " " + std::string(nom);
            const auto erreur = syntaxe_js::erreur_syntaxe(nom, speedrun::transpiler_asl(*corps));
            if (refus_connus.contains(cle)) {
                EXPECT_FALSE(erreur.empty()) << cle << " now compiles: take it off the list";
            } else {
                EXPECT_EQ(erreur, "") << cle;
            }
        }
    }
    EXPECT_FALSE(journal.contient("[ASL Transpiler]"));
}
