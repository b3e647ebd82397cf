// Deep-pointer reads of the memory bridge.
#include <gtest/gtest.h>

#include "features/speedrun/engine/pont_memoire/pont_memoire.hpp"
#include "features/speedrun/memoire_factice.hpp"

using namespace speedrun;
using speedrun_test::MemoireFactice;

TEST(PontMemoire, CheminsEtTypes) {
    EXPECT_EQ(deref_pont(std::nullopt, 0x1000, {}, "int", 0), std::nullopt);  // no game
    auto jeu = std::make_shared<MemoireFactice>();
    jeu->ajouter_module("Game.exe", 0x400000, 0x10000);
    jeu->ecrire_valeur<std::int16_t>(0x401000, -2);
    jeu->ecrire(0x401010, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0});
    jeu->ecrire_valeur<std::uint64_t>(0x402000, 0x500000);
    jeu->ecrire(0x500020, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0, 0, 0, 0, 0, 0, 0, 0, 0});
    jeu->ecrire_valeur<std::uint64_t>(0x403000, 0);
    jeu->ecrire_valeur<float>(0x404000, 2.5f);
    definir_processus_courant(jeu);

    const auto lire = [](std::optional<std::string> module, std::int32_t base, std::vector<std::int32_t> offsets,
                         std::string_view type, std::uint64_t extra = 0) {
        return deref_pont(module, base, offsets, type, extra);
    };
    EXPECT_EQ(lire(std::nullopt, 0x401000, {}, "short"), ValeurMemoire(std::int32_t{-2}));  // absolute
    EXPECT_EQ(lire("", 0x401000, {}, "short"), ValeurMemoire(std::int32_t{-2}));
    EXPECT_EQ(lire("game.EXE", 0x1000, {0x10}, "uint"), ValeurMemoire(std::int32_t{-1}));  // same bits, signed
    EXPECT_EQ(lire("game.exe", 0x1010, {}, "ulong"), ValeurMemoire(std::int64_t{-1}));
    EXPECT_EQ(lire("game.exe", 0x1010, {}, "ushort"), ValeurMemoire(std::int32_t{65535}));
    EXPECT_EQ(lire("game.exe", 0x1010, {}, "sbyte"), ValeurMemoire(std::int32_t{-1}));
    EXPECT_EQ(lire("game.exe", 0x1010, {}, "byte"), ValeurMemoire(std::int32_t{255}));
    EXPECT_EQ(lire("game.exe", 0x1010, {}, "bool"), ValeurMemoire(true));
    EXPECT_EQ(lire("game.exe", 0x4000, {}, "float"), ValeurMemoire(2.5));
    EXPECT_EQ(lire("game.exe", 0x1000, {0x1000, 0x20}, "string", 16), ValeurMemoire(std::string("abcdefg")));
    EXPECT_EQ(lire("game.exe", 0x1000, {0x1000, 0x20}, "string"), ValeurMemoire(std::string("a")));  // size 1
    EXPECT_EQ(lire("game.exe", 0x1000, {0x1000, 0x20}, "bytes", 3), ValeurMemoire(Octets{{'a', 'b', 'c'}}));
    EXPECT_EQ(lire("game.exe", 0x1000, {0x1000, 0x20}, "bytes", 4096), std::nullopt);  // unreadable
    EXPECT_EQ(lire("game.exe", 0x2000, {0x1000, 0x20}, "int"), std::nullopt);  // a null pointer on the path
    EXPECT_EQ(lire("absent.dll", 0, {}, "int"), std::nullopt);
    const int lectures = jeu->lectures;
    EXPECT_EQ(lire("game.exe", 0x1010, {}, "Int32"), std::nullopt);  // unknown type: nothing read
    EXPECT_EQ(jeu->lectures, lectures);
    // A negative base is sign-extended.
    jeu->ecrire_valeur<std::int32_t>(0x3FFFF0, 5);
    EXPECT_EQ(lire("game.exe", -0x10, {}, "int"), ValeurMemoire(std::int32_t{5}));
    effacer_processus_courant();
    EXPECT_EQ(lire(std::nullopt, 0x401000, {}, "short"), std::nullopt);
}
