#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "aides/aides.hpp"
#include "aides/capture_journal.hpp"
#include "features/speedrun/asl/parser/parser_asl.hpp"
#include "features/speedrun/engine/transpiler/syntaxe_js.hpp"
#include "features/speedrun/engine/transpiler/transpiler.hpp"
#include "features/speedrun/scripts_fixtures.hpp"

TEST(TranspilerScriptsReels, ParseTraduitEtCompile) {
    const aides::CaptureJournal journal;
    for (const auto& chemin : speedrun_tests::scripts_communautaires()) {
        const auto script = speedrun::parser_asl(aides::lire_fichier(chemin));
        ASSERT_TRUE(script) << chemin.filename() << " : " << script.error();
        for (const auto nom : speedrun::noms_blocs_asl) {
            const auto corps = script->bloc(nom);
            if (!corps) continue;
            const std::string cle = chemin.stem().string() + " " + std::string(nom);
            EXPECT_EQ(syntaxe_js::erreur_syntaxe(nom, speedrun::transpiler_asl(*corps)), "") << cle;
        }
    }
    EXPECT_FALSE(journal.contient("[ASL Transpiler]"));
}
