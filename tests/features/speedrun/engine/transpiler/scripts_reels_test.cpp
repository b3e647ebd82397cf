#include <gtest/gtest.h>

#include <JavaScriptCore/JavaScript.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include <fmt/format.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "aides/aides.hpp"
#include "aides/capture_journal.hpp"
#include "features/speedrun/asl/parser/parser_asl.hpp"
#include "features/speedrun/engine/transpiler/transpiler.hpp"

namespace {

// The engine keeps allocations the leak checker cannot see it reach; they are its own, not ours.
struct SansControleDeFuites {
#if defined(__SANITIZE_ADDRESS__)
    SansControleDeFuites() { __lsan_disable(); }
    ~SansControleDeFuites() { __lsan_enable(); }
#endif
};


// The engine compiles each translated block inside a function of the six method arguments.
std::string dans_methode(std::string_view nom, std::string_view code) {
    return fmt::format(
        "globalThis.__asl_{} = function(timer, old, current, vars, game, settings) {{\n"
        "try {{\n{}\n}} catch (e) {{ globalThis.__asl_last_error = e.message; return null; }}\nreturn null;\n}};",
        nom, code);
}

// The engine's syntax error for a text, or "" when it parses.
std::string erreur_syntaxe(JSGlobalContextRef contexte, const std::string& source) {
    [[maybe_unused]] const SansControleDeFuites sans_controle;
    JSStringRef script = JSStringCreateWithUTF8CString(source.c_str());
    JSValueRef exception = nullptr;
    const bool valide = JSCheckScriptSyntax(contexte, script, nullptr, 1, &exception);
    JSStringRelease(script);
    if (valide) return "";
    JSStringRef message = JSValueToStringCopy(contexte, exception, nullptr);
    std::string texte(JSStringGetMaximumUTF8CStringSize(message), '\0');
    texte.resize(JSStringGetUTF8CString(message, texte.data(), texte.size()) - 1);
    JSStringRelease(message);
    return texte;
}

// One context for the whole run, never released: the engine's teardown trips the undefined-behaviour
// checker (its classes carry no type information for it), and a syntax check leaves nothing behind.
JSGlobalContextRef contexte_js() {
    static const JSGlobalContextRef contexte = [] {
        [[maybe_unused]] const SansControleDeFuites sans_controle;
        return JSGlobalContextCreate(nullptr);
    }();
    return contexte;
}

std::vector<std::filesystem::path> scripts() {
    std::vector<std::filesystem::path> fichiers;
    for (const auto& e : std::filesystem::directory_iterator(aides::fixtures() / "asl")) fichiers.push_back(e.path());
    std::ranges::sort(fichiers);
    return fichiers;
}

}  // namespace

// Blocks that use C# the translation does not rewrite, with what stops the engine's parser.
const std::map<std::string, std::string_view> refus_connus = {
    {"Jujstme+Autosplitters--Barbie_and_the_Magic_of_Pegasus_LiveSplit.BarbiePegasus startup", "string[,] array"},
    {"Jujstme+Autosplitters--Halo_Infinite_HaloInfinite startup", "dynamic[,] array"},
    {"Jujstme+Autosplitters--Hot_Shot_Racing_HotShotRacing startup", "string[,] array"},
    {"Jujstme+Autosplitters--Kao_the_Kangaroo_LiveSplit.KaoTheKangaroo2022 startup", "dynamic[,] array"},
    {"Jujstme+Autosplitters--Pac-Man_World_Re-Pac_LiveSplit.PacManWorldRePac startup", "dynamic[,] array"},
    {"Jujstme+Autosplitters--Barbie_and_the_Magic_of_Pegasus_LiveSplit.BarbiePegasus update", "literal 0f"},
    {"Jujstme+Autosplitters--Halo_Infinite_HaloInfinite init", "literal 5d"},
    {"Jujstme+Autosplitters--Kula_World_LiveSplit.KulaWorld update", "literal 50d"},
    {"Jujstme+Autosplitters--Template_PS1 update", "literal 50d"},
    {"Jujstme+Autosplitters--TimeSplitters_-_Future_Perfect_LiveSplit.TimeSplittersFuturePerfect update",
     "literal 10d"},
    {"Jujstme+Autosplitters--Hot_Shot_Racing_HotShotRacing init", "comment between a constructor and its initialiser"},
    {"Jujstme+Autosplitters--Template_GameCube startup", "typed lambda parameter (string obj) =>"},
    {"Jujstme+Autosplitters--Template_Wii startup", "typed lambda parameter (string obj) =>"},
    {"mitchell-merry+autosplitters--Doom_The_Dark_Ages_doomthedarkages init", "#region"},
    {"mitchell-merry+autosplitters--Doom_The_Dark_Ages_doomthedarkages startup", "#region"},
    {"mitchell-merry+autosplitters--Happy's_Humble_Burger_Farm_hhbf startup", "#region"},
    {"mitchell-merry+autosplitters--Northbury_Grove_3_-_Walls_Closing_In_nbg3 startup", "new[] { … }"},
};

TEST(TranspilerScriptsReels, ParseTraduitEtCompile) {
    const auto contexte = contexte_js();
    const aides::CaptureJournal journal;
    for (const auto& chemin : scripts()) {
        const auto script = speedrun::parser_asl(aides::lire_fichier(chemin));
        ASSERT_TRUE(script) << chemin.filename() << " : " << script.error();
        for (const auto nom : speedrun::noms_blocs_asl) {
            const auto corps = script->bloc(nom);
            if (!corps) continue;
            const std::string cle = chemin.stem().string() + " " + std::string(nom);
            const auto erreur = erreur_syntaxe(contexte, dans_methode(nom, speedrun::transpiler_asl(*corps)));
            if (refus_connus.contains(cle)) {
                EXPECT_FALSE(erreur.empty()) << cle << " now compiles: take it off the list";
            } else {
                EXPECT_EQ(erreur, "") << cle;
            }
        }
    }
    EXPECT_FALSE(journal.contient("[ASL Transpiler]"));
}
