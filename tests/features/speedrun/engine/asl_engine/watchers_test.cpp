// State variables of scripts read from a game's memory: their types, their addresses, how their two
// values move, and the objects the scripts receive.
#include <gtest/gtest.h>

#include <cmath>

#include "aides/capture_journal.hpp"
#include "features/speedrun/engine/asl_engine/watchers.hpp"
#include "features/speedrun/memoire_factice.hpp"

using namespace speedrun;
using speedrun_test::MemoireFactice;

namespace {

VariableAsl variable(std::string type, std::string nom, std::optional<std::string> module, std::int32_t base,
                     std::vector<std::int32_t> offsets = {}) {
    return VariableAsl{std::move(type), std::move(nom), std::move(module), std::move(offsets), base};
}

}  // namespace

TEST(Watchers, TypesReconnus) {
    struct Cas {
        std::string_view texte;
        std::optional<GenreWatcher> genre;
        std::uint64_t taille = 0;
    };
    const Cas cas[] = {
        {"int", GenreWatcher::i32},       {"uint", GenreWatcher::u32},   {"long", GenreWatcher::i64},
        {"ulong", GenreWatcher::u64},     {"float", GenreWatcher::f32},  {"double", GenreWatcher::f64},
        {"byte", GenreWatcher::u8},       {"sbyte", GenreWatcher::i8},   {"short", GenreWatcher::i16},
        {"ushort", GenreWatcher::u16},    {"bool", GenreWatcher::booleen},
        {"string32", GenreWatcher::texte, 32}, {"string0", GenreWatcher::texte, 0}, {"string+8", GenreWatcher::texte, 8},
        {"byte16", GenreWatcher::octets, 16},  {"byte+16", GenreWatcher::octets, 16},
        {"string18446744073709551615", GenreWatcher::texte, 18446744073709551615ull},
        {"string", std::nullopt}, {"string18446744073709551616", std::nullopt}, {"byte-1", std::nullopt},
        {"bytes", std::nullopt}, {"byte+", std::nullopt}, {"Int", std::nullopt}, {"string 8", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cas) {
        const auto type = lire_type_watcher(c.texte);
        ASSERT_EQ(type.has_value(), c.genre.has_value()) << c.texte;
        if (type) {
            EXPECT_EQ(type->genre, *c.genre) << c.texte;
            EXPECT_EQ(type->taille, c.taille) << c.texte;
        }
    }
    const aides::CaptureJournal journal;
    EXPECT_FALSE(creer_watcher(variable("string", "nom", std::nullopt, 0)));
    EXPECT_TRUE(journal.contient("[ASL] Type 'string' non supporté pour la variable 'nom'"));
    const auto w = creer_watcher(variable("int", "niveau", "Engine.DLL", 0x10, {0x20}));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->module, "engine.dll");
    EXPECT_FALSE(creer_watcher(variable("int", "x", "", 0))->module);
}

TEST(Watchers, AdressesEtValeurs) {
    MemoireFactice jeu;
    jeu.ajouter_module("game.exe", 0x400000, 0x10000);
    jeu.ajouter_module("engine.dll", 0x800000, 0x10000);
    jeu.ecrire_valeur<std::int32_t>(0x401234, 7);                 // main module + 0x1234
    jeu.ecrire_valeur<std::int32_t>(0x800030, 9);                 // engine.dll + 0x10 + 0x20, no pointer read
    jeu.ecrire_valeur<std::uint64_t>(0x800030 + 0x1000, 0x900000);  // a pointer at engine.dll + 0x1030
    jeu.ecrire_valeur<std::int32_t>(0x900008, 11);
    std::vector<WatcherMemoire> watchers;
    for (const auto& v : {variable("int", "a", std::nullopt, 0x1234), variable("int", "b", "Engine.DLL", 0x10, {0x20}),
                          variable("int", "c", "ENGINE.dll", 0x1010, {0x20, 0x8}),
                          variable("int", "d", "absent.dll", 0, {}), variable("int", "e", std::nullopt, 0x2000, {0, 0})}) {
        watchers.push_back(*creer_watcher(v));
    }
    jeu.ecrire_valeur<std::uint64_t>(0x402000, 0);  // a null pointer on e's path
    EXPECT_EQ(texte_courantes(watchers), R"({"a":null,"b":null,"c":null,"d":null,"e":null})");
    maj_watchers(watchers, jeu);
    EXPECT_EQ(texte_courantes(watchers), R"({"a":7,"b":9,"c":11,"d":null,"e":null})");
    EXPECT_EQ(texte_anciennes(watchers), R"({"a":null,"b":null,"c":null,"d":null,"e":null})");
    jeu.ecrire_valeur<std::int32_t>(0x401234, 8);
    maj_watchers(watchers, jeu);
    EXPECT_EQ(texte_courantes(watchers), R"({"a":8,"b":9,"c":11,"d":null,"e":null})");
    EXPECT_EQ(texte_anciennes(watchers), R"({"a":7,"b":9,"c":11,"d":null,"e":null})");
    // A failed read leaves both values as they were.
    jeu.ecrire_valeur<std::uint64_t>(0x801030, 0);
    maj_watchers(watchers, jeu);
    EXPECT_EQ(texte_courantes(watchers), R"({"a":8,"b":9,"c":11,"d":null,"e":null})");
    EXPECT_EQ(texte_anciennes(watchers), R"({"a":8,"b":9,"c":11,"d":null,"e":null})");

    // Against a 32-bit game, pointers on the path are 4 bytes wide.
    MemoireFactice jeu32(false);
    jeu32.ajouter_module("game.exe", 0x400000, 0x10000);
    jeu32.ecrire(0x400010, {0x00, 0x00, 0x60, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    jeu32.ecrire_valeur<std::int16_t>(0x600004, -3);
    auto court = *creer_watcher(variable("short", "s", std::nullopt, 0x10, {0, 4}));
    maj_watcher(court, jeu32);
    EXPECT_EQ(texte_courantes(std::span(&court, 1)), R"({"s":-3})");
}

TEST(Watchers, ValeursEnJson) {
    MemoireFactice jeu;
    jeu.ajouter_module("game.exe", 0x400000, 0x10000);
    jeu.ecrire(0x400000, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    jeu.ecrire_valeur<float>(0x400100, std::nanf(""));
    jeu.ecrire_valeur<double>(0x400200, 1.5);
    jeu.ecrire(0x400300, {'i', 't', '\'', 's', ' ', '\\', 0, 0});
    jeu.ecrire(0x400400, {2});
    std::vector<WatcherMemoire> watchers;
    for (const auto& v : {variable("uint", "uint", std::nullopt, 0), variable("int", "int", std::nullopt, 0),
                          variable("ulong", "ulong", std::nullopt, 0), variable("sbyte", "sbyte", std::nullopt, 0),
                          variable("byte", "octet", std::nullopt, 0), variable("ushort", "ushort", std::nullopt, 0),
                          variable("float", "nan", std::nullopt, 0x100), variable("double", "double", std::nullopt, 0x200),
                          variable("string8", "texte", std::nullopt, 0x300), variable("byte3", "octets", std::nullopt, 0),
                          variable("bool", "bool", std::nullopt, 0x400),
                          variable("int", "double", std::nullopt, 0)}) {  // a repeated name: the later one wins
        watchers.push_back(*creer_watcher(v));
    }
    maj_watchers(watchers, jeu);
    EXPECT_EQ(texte_courantes(watchers),
              R"({"bool":true,"double":-1,"int":-1,"nan":null,"octet":255,"octets":[255,255,255],"sbyte":-1,)"
              R"("texte":"it's \\","uint":4294967295,"ulong":18446744073709551615,"ushort":65535})");
    EXPECT_EQ(texte_courantes({}), "{}");
}
