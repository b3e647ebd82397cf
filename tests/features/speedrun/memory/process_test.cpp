// Process access: the name a script gives, the attached game's modules and reads, against the fake game
// (native, and as Wine shows a Windows program) and against byte regions for the exact decodings.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include "aides/jeu_factice.hpp"
#include "features/speedrun/memory/process/process.hpp"
#include "features/speedrun/memoire_factice.hpp"
#include "plateforme/processus_memoire.hpp"

using namespace speedrun;
using speedrun_test::MemoireFactice;

TEST(ProcessNoms, ExeRetireDuSeulCoteDuProcessus) {
    struct Cas {
        std::string_view processus, candidat;
        bool correspond;
    };
    const Cas cas[] = {
        {"game.exe", "game", true},
        {"game.exe", "game.exe", false},  // the script's own ".exe" stays part of its name
        {"game", "game", true},
        {".exe", "", true},
        {"exe", "exe", true},
        {"game.exe.exe", "game.exe", true},
        {"gameexe", "game", false},
    };
    for (const auto& c : cas) EXPECT_EQ(nom_correspond(c.processus, c.candidat), c.correspond) << c.processus << " / " << c.candidat;
}

TEST(ProcessLectures, TextesEnMemoire) {
    struct Cas {
        std::vector<std::uint8_t> octets;
        std::optional<std::string> texte;
    };
    const Cas cas[] = {
        {{0x41, 0x42, 0x00, 0x43}, "AB"},
        {{0x41, 0x00, 0x42, 0x00, 0x00, 0x00}, "AB"},         // UTF-16 when the second byte is 0
        {{0x41, 0x00, 0x00}, "A"},                             // taken as UTF-16 all the same
        {{0x41}, "A"},                                         // one byte is always 8-bit
        {{0xC3, 0x28, 0x00}, std::nullopt},                   // not UTF-8
        {{0xC3, 0xA9, 0x74, 0xC3, 0xA9}, "été"},               // no terminator: every byte
        {{0x3D, 0xD8, 0x00, 0xDE}, std::nullopt},             // second byte not 0: 8-bit, and not UTF-8
        {{0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE}, "A\xF0\x9F\x98\x80"},  // a surrogate pair
        {{0x41, 0x00, 0x01, 0xDC, 0x00, 0x00}, "A\xEF\xBF\xBD"},      // a lone surrogate
        {{0x41, 0x00, 0x00, 0x00, 0x42, 0x00}, "A"},          // stops at the first 0 unit
        {{0x41, 0x00, 0x42}, "A"},                             // floor(3 / 2) units
        {{0x00, 0xDC, 0x41}, ""},
    };
    for (const auto& c : cas) EXPECT_EQ(decoder_texte_memoire(c.octets), c.texte) << testing::PrintToString(c.octets);
}

TEST(ProcessLectures, LargeurDesPointeursEtModules) {
    MemoireFactice jeu32(false);
    jeu32.ecrire(0x1000, {0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0x34});
    EXPECT_EQ(jeu32.read_pointer(0x1000), 4294967295u);  // 4 bytes, zero-extended
    EXPECT_EQ(jeu32.lectures, 1);
    EXPECT_EQ(jeu32.main_module(), nullptr);
    MemoireFactice jeu64(true);
    jeu64.ecrire(0x1000, {0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0x34});
    EXPECT_EQ(jeu64.read_pointer(0x1000), std::nullopt);  // 8 bytes are not there
    jeu64.ajouter_module("game.exe", 0x400000, 0x1000);
    jeu64.ajouter_module("Engine.DLL", 0x800000, 0x1000);
    jeu64.ajouter_module("ÉTÉ.dll", 0x900000, 0x1000);
    EXPECT_EQ(jeu64.main_module()->name, "game.exe");
    EXPECT_EQ(jeu64.find_module("GAME.EXE")->base, 0x400000u);
    EXPECT_EQ(jeu64.find_module("engine.dll")->base, 0x800000u);
    EXPECT_EQ(jeu64.find_module("été.DLL")->base, 0x900000u);  // letter case beyond ASCII too
    EXPECT_EQ(jeu64.find_module("absent.dll"), nullptr);
    EXPECT_EQ(jeu64.read_bytes(0x1000, taille_max_lecture + 1), std::nullopt);
    EXPECT_EQ(jeu64.read_bytes(0x1000, 0), std::vector<std::uint8_t>{});
}

TEST(ProcessJeuFactice, AttacheLitEtVoitLaFin) {
    aides::JeuFactice jeu;
    EXPECT_FALSE(find_by_name(jeu.nom() + ".exe").process);  // the ".exe" a script writes stays in its name
    std::string majuscules = jeu.nom();
    for (auto& c : majuscules) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto trouve = find_by_name(majuscules);
    ASSERT_TRUE(trouve.process) << (trouve.refus ? trouve.refus->raison : "introuvable");
    auto& p = *trouve.process;
    EXPECT_EQ(p.name(), jeu.nom_processus());
    EXPECT_EQ(p.pid(), static_cast<std::uint32_t>(jeu.pid()));
    EXPECT_TRUE(p.is_64bit());
    ASSERT_FALSE(p.modules().empty());
    const auto& principal = p.modules().front();
    EXPECT_EQ(principal.name, jeu.nom() + ".exe");
    EXPECT_EQ(principal.path, jeu.chemin());
    EXPECT_EQ(principal.base, jeu.base());
    EXPECT_GT(principal.size, jeu.decalage("compteur"));
    EXPECT_GT(principal.entry, principal.base);
    EXPECT_TRUE(std::ranges::any_of(p.modules(), [](const auto& m) { return m.name.starts_with("libc.so"); }));
    EXPECT_EQ(p.find_module(jeu.nom_processus()), &principal);

    EXPECT_EQ(p.read_i32(jeu.adresse("compteur")), 0);
    jeu.etape();
    EXPECT_TRUE(aides::attendre_que([&] { return p.read_i32(jeu.adresse("compteur")) == 1; }, std::chrono::seconds(5)));
    EXPECT_EQ(p.read_f64(jeu.adresse("temps_jeu")), 12.5);
    EXPECT_EQ(p.read_u32(jeu.adresse("tous_les_bits")), 0xFFFFFFFFu);
    EXPECT_EQ(p.read_string(jeu.adresse("nom_utf8"), 32), "Niveau 1");
    EXPECT_EQ(p.read_string(jeu.adresse("nom_utf16"), 32), "Jeu");
    const auto racine = p.read_pointer(jeu.adresse("racine"));
    ASSERT_TRUE(racine);
    const auto suivant = p.read_pointer(*racine + jeu.decalage("suivant"));
    ASSERT_TRUE(suivant);
    EXPECT_EQ(p.read_i32(*suivant + jeu.decalage("valeur")), 101);
    // A read that crosses into an unmapped page gives nothing, even though its first bytes are readable.
    const auto bordure = jeu.decalage("adresse_bordure");
    EXPECT_EQ(p.read_u32(bordure), 0x41414141u);
    EXPECT_EQ(p.read_u64(bordure), std::nullopt);
    EXPECT_EQ(p.read_bytes(0, 4), std::nullopt);

    EXPECT_TRUE(p.is_running());
    jeu.quitter();
    EXPECT_FALSE(p.is_running());
    EXPECT_FALSE(find_by_name(jeu.nom()).process);
}

TEST(ProcessJeuFactice, SansPidfdLInstantDeDemarrage) {
    aides::JeuFactice jeu;
    const auto demarrage = plateforme::instant_demarrage(jeu.pid());
    ASSERT_TRUE(demarrage);
    Process p("jeu.exe", {}, -1, static_cast<std::uint32_t>(jeu.pid()), true, demarrage);
    Process autre("jeu.exe", {}, -1, static_cast<std::uint32_t>(jeu.pid()), true, *demarrage + 1);  // a reused PID
    EXPECT_TRUE(p.is_running());
    EXPECT_FALSE(autre.is_running());
    jeu.processus().signaler(SIGTERM);
    // Gone as soon as it has ended, even before its parent reaps it.
    EXPECT_TRUE(aides::attendre_que([&] { return !p.is_running(); }, std::chrono::seconds(10)));
}

TEST(ProcessJeuFactice, ProgrammeWindowsSousWine) {
    aides::JeuFactice jeu({.wine = true});
    EXPECT_FALSE(find_by_name("wine64-preloader").process);  // the loader is not the game
    auto trouve = find_by_name(jeu.nom());
    ASSERT_TRUE(trouve.process) << (trouve.refus ? trouve.refus->raison : "introuvable");
    auto& p = *trouve.process;
    EXPECT_EQ(p.name(), jeu.nom_processus());
    EXPECT_EQ(p.pid(), static_cast<std::uint32_t>(jeu.pid()));
    EXPECT_FALSE(p.is_64bit());  // a 32-bit image
    const auto& principal = p.modules().front();
    EXPECT_EQ(principal.name, jeu.nom() + ".exe");
    EXPECT_EQ(principal.base, 0x400000u);
    EXPECT_EQ(principal.size, 0x3000u);  // the image's size, beyond what the file maps
    EXPECT_EQ(principal.entry, 0x401234u);
    // Pointers are 4 bytes wide in a 32-bit game.
    const auto pointeur = p.read_pointer(0x401000);
    EXPECT_EQ(pointeur, 0x600000u);
    EXPECT_EQ(p.read_i32(*pointeur + 0x10), 4242);
    EXPECT_TRUE(p.find_module("wine64-preloader"));
}

TEST(ProcessJeuFactice, NotreProcessusJamais) {
    char nom[64] = {};
    ASSERT_EQ(::readlink("/proc/self/exe", nom, sizeof nom - 1) > 0, true);
    const std::string soi = std::filesystem::path(nom).filename().string();
    const auto trouve = find_by_name(soi);
    // Other test programs of the same name may run beside this one; this one is never found.
    EXPECT_TRUE(!trouve.process || trouve.process->pid() != static_cast<std::uint32_t>(::getpid()));
}
