// Truncated, mutated and random inputs through the three readers: each must return (a result or its own
// error text) without crashing, hanging or tripping the sanitizers.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "aides/aides.hpp"
#include "aides/capture_journal.hpp"
#include "features/speedrun/asl/lss/parser_lss.hpp"
#include "features/speedrun/asl/parser/parser_asl.hpp"
#include "features/speedrun/engine/transpiler/transpiler.hpp"

namespace {

std::vector<std::string> fichiers(std::string_view dossier) {
    std::vector<std::string> textes;
    for (const auto& e : std::filesystem::directory_iterator(aides::fixtures() / dossier)) {
        textes.push_back(aides::lire_fichier(e.path()));
    }
    return textes;
}

// Variants of `texte`: prefixes cut at `pas`-byte steps, and copies with bytes overwritten by ones that
// matter to the scanners (brackets, quotes, comment starts, invalid UTF-8).
std::vector<std::string> variantes(const std::string& texte, std::size_t pas, std::mt19937& alea) {
    constexpr std::string_view octets = "{}()<>[]\"'/*@\\;,=:?\n \x80\xC3\xFF";
    std::vector<std::string> v;
    for (std::size_t n = 0; n < texte.size(); n += pas) v.push_back(texte.substr(0, n));
    for (int i = 0; i < 4 && !texte.empty(); ++i) {
        std::string copie = texte;
        for (int k = 0; k < 6; ++k) {
            copie[alea() % copie.size()] = octets[alea() % octets.size()];
        }
        v.push_back(std::move(copie));
    }
    std::string bruit(512, '\0');
    for (auto& c : bruit) c = octets[alea() % octets.size()];
    v.push_back(std::move(bruit));
    return v;
}

}  // namespace

TEST(AslRobustesse, ScriptsTronquesEtAlteres) {
    std::mt19937 alea(4);
    const aides::CaptureJournal journal;  // keeps the translator's warnings out of the test output
    for (const auto& script : fichiers("asl")) {
        for (const auto& variante : variantes(script, 1 + script.size() / 5, alea)) {
            const auto lu = speedrun::parser_asl(variante);
            if (!lu) {
                EXPECT_FALSE(lu.error().empty());
            }
            // As the body of a block, cut anywhere.
            speedrun::transpiler_asl(variante.substr(variante.size() / 3));
        }
    }
}

TEST(LssRobustesse, FichiersTronquesEtAlteres) {
    std::mt19937 alea(7);
    for (const auto& fichier : fichiers("lss")) {
        for (const auto& variante : variantes(fichier.substr(0, 40000), 997, alea)) {
            const auto run = speedrun::parser_lss(variante);
            if (run) {
                EXPECT_FALSE(run->segments.empty());
            } else {
                EXPECT_TRUE(run.error().starts_with("Aucun segment trouvé dans le fichier .lss"));
            }
        }
    }
}
