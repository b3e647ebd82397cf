// Signatures: their text form, and scans of a game's memory.
#include <gtest/gtest.h>

#include "features/speedrun/engine/pont_memoire/pont_memoire.hpp"
#include "features/speedrun/memory/signature_scanner/signature_scanner.hpp"
#include "features/speedrun/memoire_factice.hpp"

using namespace speedrun;
using speedrun_test::MemoireFactice;

TEST(Signatures, TexteDesMotifs) {
    struct Cas {
        std::string_view texte;
        std::vector<std::uint8_t> octets;
        std::vector<bool> jokers;
    };
    const Cas cas[] = {
        {"48 ?? 8b", {0x48, 0, 0x8B}, {false, true, false}},
        {"48??8B", {0x48, 0, 0x8B}, {false, true, false}},
        {"4 8 8B", {0x48, 0x8B}, {false, false}},               // white space inside a byte
        {"48 ? 8B", {0x48, 0}, {false, true}},                  // "?8" is a wildcard, the lone "B" is ignored
        {"?F F?", {0, 0}, {true, true}},
        {"+F", {0x0F}, {false}},
        {"G1 -1 ff", {0, 0, 0xFF}, {false, false, false}},       // pairs that do not read match only 00
        {"\t48\u00a0\u3000\u20288B\n", {0x48, 0x8B}, {false, false}},  // every Unicode white space
        {"é1", {0}, {false}},
        {"", {}, {}},
        {"4", {}, {}},
    };
    for (const auto& c : cas) {
        const auto motif = parser_motif(c.texte, -3);
        EXPECT_EQ(motif.bytes, c.octets) << c.texte;
        EXPECT_EQ(motif.mask, c.jokers) << c.texte;
        EXPECT_EQ(motif.offset, -3);
    }
}

TEST(Signatures, Balayage) {
    MemoireFactice jeu;
    std::vector<std::uint8_t> octets(0x500, 0x90);
    octets[0x10] = 0xAA, octets[0x11] = 0xBB;
    octets[0x400] = 0x48, octets[0x401] = 0x8B, octets[0x402] = 0x05;
    octets[0x4FE] = 0x01, octets[0x4FF] = 0x02;
    jeu.ecrire(0x10000, octets);
    const auto scanner = [&](std::vector<MotifSignature> motifs, std::uint64_t taille = 0x500, std::uint64_t debut = 0x10000) {
        return scanner_motif(jeu, debut, taille, motifs);
    };
    const auto a = parser_motif("48 8B 05", 0);
    const auto b = parser_motif("AA BB", 0);
    // The first signature of the list wins, even where a later one matches lower.
    EXPECT_EQ(scanner({a, b}), 0x10400u);
    EXPECT_EQ(scanner({b, a}), 0x10010u);
    EXPECT_EQ(scanner({parser_motif("48 ?? 05", -0x10)}), 0x103F0u);  // a negative offset
    EXPECT_EQ(scanner({parser_motif("?? ??", 7)}), 0x10007u);           // only wildcards: position 0
    EXPECT_EQ(scanner({parser_motif("01 02", 0)}), 0x104FEu);           // at the very end
    EXPECT_EQ(scanner({parser_motif("01 02 03", 0), parser_motif("", 0), b}), 0x10010u);
    EXPECT_EQ(scanner({parser_motif("90 90 90", 0)}, 2), std::nullopt);  // longer than the range
    EXPECT_EQ(scanner({parser_motif("??", 0)}, 0), std::nullopt);        // an empty range
    EXPECT_EQ(scanner({a}, 0x501), std::nullopt);                         // the range's end is not readable
    EXPECT_EQ(scanner({a}, taille_max_scan + 1), std::nullopt);
    EXPECT_EQ(scanner({parser_motif("FF", 0)}), std::nullopt);

    // Through the memory bridge, as the script native calls it.
    const std::vector<CibleSignature> cibles{{{0x48, 0x00, 0x05}, {false, true}, 2}, {{0xAA}, {}, 0}};
    EXPECT_EQ(sigscan_pont(0x10000, 0x500, cibles), std::nullopt);  // no game attached
    auto attache = std::make_shared<MemoireFactice>();
    attache->ecrire(0x10000, octets);
    definir_processus_courant(attache);
    EXPECT_EQ(sigscan_pont(0x10000, 0x500, cibles), 0x10402u);
    // Wildcard flags past the pattern are ignored; pattern bytes past the flags are exact.
    EXPECT_EQ(sigscan_pont(0x10000, 0x500, std::vector<CibleSignature>{{{0x48, 0x8B}, {false, false, true}, 0}}), 0x10400u);
    EXPECT_EQ(sigscan_pont(0x10000, 0x500, std::vector<CibleSignature>{{{0x47, 0x8B}, {true}, 0}}), 0x10400u);
    effacer_processus_courant();
}
