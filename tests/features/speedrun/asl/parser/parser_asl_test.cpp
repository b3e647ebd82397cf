#include <gtest/gtest.h>

#include <filesystem>

#include "aides/aides.hpp"
#include "aides/capture_journal.hpp"
#include "features/speedrun/asl/parser/parser_asl.hpp"

using speedrun::parser_asl;
using speedrun::ScriptAsl;

namespace {

std::vector<std::string_view> blocs_presents(const ScriptAsl& s) {
    std::vector<std::string_view> noms;
    for (auto nom : speedrun::noms_blocs_asl) {
        if (s.bloc(nom)) noms.push_back(nom);
    }
    return noms;
}

}  // namespace

TEST(AslParser, BlocsReconnus) {
    struct Cas {
        std::string_view texte;
        std::vector<std::string_view> blocs;
    };
    const Cas cas[] = {
        {"", {}},
        {"  // rien\n/* toujours rien */ \f\r\n", {}},
        {"startup {}", {"startup"}},
        {"start{ }", {"start"}},
        {"started { x }", {}},
        {"Start { x }", {}},
        {"xstart { x }", {"start"}},  // only the byte after a keyword is tested
        {"vars { start { } }", {"start"}},
        {"init {} /* never closed start { }", {"init"}},
        {"isLoading { return true; } gameTime { return null; }", {"isLoading", "gameTime"}},
        {"onStart{}onSplit{}onReset{}", {"onStart", "onSplit", "onReset"}},
    };
    for (const auto& c : cas) {
        const auto s = parser_asl(c.texte);
        ASSERT_TRUE(s) << c.texte << " : " << s.error();
        EXPECT_EQ(blocs_presents(*s), c.blocs) << c.texte;
        EXPECT_TRUE(s->etats.empty()) << c.texte;
    }
}

TEST(AslParser, CorpsDeBloc) {
    struct Cas {
        std::string_view texte, bloc, corps;
    };
    const Cas cas[] = {
        {"start{ }", "start", ""},
        {"reset { a(); } reset { b(); }", "reset", "b();"},
        {"split {\n  if (x) { return \"}\"; }\n}", "split", "if (x) { return \"}\"; }"},
        {"split { var c = '}'; }", "split", "var c = '}';"},
        {"split { // }\n a(); }", "split", "// }\n a();"},
        {"split { /* } */ a(); }", "split", "/* } */ a();"},
        {"split { s = \"a\\\"}\"; }", "split", "s = \"a\\\"}\";"},
        // a verbatim string ends at its last quote even after a backslash
        {"init { var p = @\"C:\\dir\\\"; } split { }", "init", "var p = @\"C:\\dir\\\";"},
        {"init { var p = $@\"{x}\\\"; }", "init", "var p = $@\"{x}\\\";"},
        {"init { var p = @\"a\"\"}\"; }", "init", "var p = @\"a\"\"}\";"},
        {"update {\u3000 x \u00A0\n}", "update", "x"},
    };
    for (const auto& c : cas) {
        const auto s = parser_asl(c.texte);
        ASSERT_TRUE(s) << c.texte << " : " << s.error();
        ASSERT_TRUE(s->bloc(c.bloc)) << c.texte;
        EXPECT_EQ(*s->bloc(c.bloc), c.corps) << c.texte;
    }
    EXPECT_FALSE(parser_asl("start {}")->bloc("Start"));
    EXPECT_FALSE(parser_asl("start {}")->bloc("state"));
}

TEST(AslParser, Etats) {
    const auto s = parser_asl(R"(
        state("Game.exe", "v1.0") {
            int x : "mod.dll" 0x10, 0x20
            int y : 0x10;
            int z : -0x10, +5;
            string256 nom : "mod.dll", 0x1, -2, 3;
            bool b:4 float f:5
        }
        state("Game.exe", "v2") {}
        state("game.exe") { byte16 octets : 0x7FFFFFFF, -0x80000000 }
        state("Qu\"é\\t") {}
    )");
    ASSERT_TRUE(s) << s.error();
    ASSERT_EQ(s->etats.size(), 3u);
    EXPECT_EQ(s->etats[0].first, "Game.exe");
    EXPECT_EQ(s->etats[1].first, "game.exe");
    EXPECT_EQ(s->etats[2].first, "Qu\"é\\t");
    const auto& deux = *s->etats_de("Game.exe");
    ASSERT_EQ(deux.size(), 2u);
    EXPECT_EQ(deux[0].version, "v1.0");
    EXPECT_EQ(deux[1].version, "v2");
    EXPECT_TRUE(deux[1].variables.empty());
    EXPECT_EQ(s->etats_de("game.exe")->front().version, std::nullopt);

    struct Attendu {
        std::string_view type, name;
        std::optional<std::string> module;
        std::int32_t base;
        std::vector<std::int32_t> offsets;
    };
    const Attendu attendus[] = {
        {"int", "x", "mod.dll", 16, {32}},
        {"int", "y", std::nullopt, 16, {}},
        {"int", "z", std::nullopt, -16, {5}},
        {"string256", "nom", "mod.dll", 1, {-2, 3}},
        {"bool", "b", std::nullopt, 4, {}},
        {"float", "f", std::nullopt, 5, {}},
    };
    const auto& variables = deux[0].variables;
    ASSERT_EQ(variables.size(), std::size(attendus));
    for (std::size_t i = 0; i < variables.size(); ++i) {
        EXPECT_EQ(variables[i].type, attendus[i].type) << i;
        EXPECT_EQ(variables[i].name, attendus[i].name) << i;
        EXPECT_EQ(variables[i].module, attendus[i].module) << i;
        EXPECT_EQ(variables[i].base, attendus[i].base) << i;
        EXPECT_EQ(variables[i].offsets, attendus[i].offsets) << i;
    }
    const auto& extremes = s->etats_de("game.exe")->front().variables.front();
    EXPECT_EQ(extremes.base, 2147483647);
    EXPECT_EQ(extremes.offsets, std::vector<std::int32_t>{-2147483647 - 1});
    EXPECT_EQ(s->etats_de("GAME.EXE"), nullptr);
}

TEST(AslParser, Erreurs) {
    struct Cas {
        std::string_view texte, erreur;
    };
    const Cas cas[] = {
        {"state", "Attendu '(' après 'state' à 5"},
        {"state {", "Attendu '(' après 'state' à 6"},
        {"state(Game)", "Attendu '\"' à 6"},
        {"state(\"Game\", )", "Attendu '\"' à 14"},
        {"state(\"Game", "String non terminée"},
        {"state(\"Game\\", "String non terminée"},
        {"state(\"Game\" {", "Attendu ')' à 13"},
        {"state(\"Game\") x", "Attendu '{' après state() à 14"},
        {"state(\"Game\") {", "State definition non terminée"},
        {"state(\"Game\") { int x : 1", "State definition non terminée"},
        {"state(\"Game\") { byte[16] x : 1 }", "Identifiant attendu à 20"},
        {"state(\"Game\") { int : 1 }", "Identifiant attendu à 20"},
        {"state(\"Game\") { int x 1 }", "Attendu ':' après 'x' dans la variable à 22"},
        {"state(\"Game\") { int x : \"m.dll\"; }", "Nombre invalide '': cannot parse integer from empty string à 31"},
        // a state variable with no address points at the place its address should be
        {"state(\"Game\") {\n  long FNamePool: ;\n}", "Nombre invalide '': cannot parse integer from empty string à 34"},
        {"state(\"Game\") { int x : }", "Nombre invalide '': cannot parse integer from empty string à 24"},
        {"state(\"Game\") { int x : 1, }", "Nombre invalide '': cannot parse integer from empty string à 27"},
        {"state(\"Game\") { int x : - }", "Nombre invalide '-': invalid digit found in string à 24"},
        {"state(\"Game\") { int x : 0x }", "Nombre hex invalide '0x': cannot parse integer from empty string à 24"},
        {"state(\"Game\") { int x : 0x80000000 }",
         "Nombre hex invalide '0x80000000': number too large to fit in target type à 24"},
        {"state(\"Game\") { int x : -0x80000001 }",
         "Nombre hex invalide '-0x80000001': number too small to fit in target type à 24"},
        {"state(\"Game\") { int x : 2147483648 }",
         "Nombre invalide '2147483648': number too large to fit in target type à 24"},
        {"state(\"Game\") { int x : -99999999999999999999 }",
         "Nombre invalide '-99999999999999999999': number too small to fit in target type à 24"},
        {"init : {", "Attendu '{' à la position 5, trouvé Some(':')"},
        {"init", "Attendu '{' à la position 4, trouvé None"},
        {"init \v", "Attendu '{' à la position 5, trouvé Some('\\u{b}')"},
        {"init '", "Attendu '{' à la position 5, trouvé Some('\\'')"},
        {"init é", "Attendu '{' à la position 5, trouvé Some('é')"},
        {"init {", "Bloc non terminé : accolade fermante manquante"},
        {"init { \"}", "Bloc non terminé : accolade fermante manquante"},
        {"init { /* }", "Bloc non terminé : accolade fermante manquante"},
        {"init { { }", "Bloc non terminé : accolade fermante manquante"},
    };
    for (const auto& c : cas) {
        const auto s = parser_asl(c.texte);
        ASSERT_FALSE(s) << c.texte;
        EXPECT_EQ(s.error(), c.erreur) << c.texte;
    }
}

TEST(AslParser, LecteursDeChaineEtIdentifiant) {
    speedrun::CurseurAsl c{R"("a\"b\\c\0d\ne\rf\tg\qh\é" reste)", 0};
    const auto chaine = speedrun::lire_chaine_asl(c);
    ASSERT_TRUE(chaine);
    EXPECT_EQ(*chaine, std::string("a\"b\\c\0d\ne\rf\tgqhé", 17));
    EXPECT_EQ(c.texte.substr(c.pos), " reste");

    speedrun::CurseurAsl i{"nom_2x+", 0};
    EXPECT_EQ(speedrun::lire_identifiant_asl(i).value(), "nom_2x");
    EXPECT_EQ(i.pos, 6u);
    EXPECT_EQ(speedrun::lire_identifiant_asl(i).error(), "Identifiant attendu à 6");
}

TEST(AslParser, ScriptsReels) {
    std::size_t lus = 0;
    for (const auto& entree : std::filesystem::directory_iterator(aides::fixtures() / "asl")) {
        const auto texte = aides::lire_fichier(entree.path());
        const auto script = parser_asl(texte);
        EXPECT_TRUE(script) << entree.path().filename() << " : " << script.error();
        if (!script) continue;
        ++lus;
        EXPECT_FALSE(script->etats.empty()) << entree.path().filename();
        EXPECT_FALSE(blocs_presents(*script).empty()) << entree.path().filename();
    }
    EXPECT_GT(lus, 0u);
}

TEST(AslParser, OctetsIgnoresRendusSansJournal) {
    const aides::CaptureJournal journal;
    std::vector<std::size_t> ignores;
    const auto script = speedrun::lire_script_asl("?! start { a } é", ignores);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->bloc("start"), "a");
    EXPECT_EQ(ignores, (std::vector<std::size_t>{0, 1, 15, 16}));  // "é" is two bytes, each skipped
    EXPECT_EQ(journal.texte(), "");
    // parser_asl traces each of them.
    ASSERT_TRUE(parser_asl("?! start { a } é"));
    EXPECT_TRUE(journal.contient("[ASL Parser] Caractère inattendu à 0: [63, 33, 32, 115, 116, 97, 114, 116, 32, 123] — skip"));
    EXPECT_TRUE(journal.contient("[ASL Parser] Caractère inattendu à 16: [169] — skip"));
}
