// What the diagnostics say of the machine, and who holds a socket: from texts and a /proc-like tree
// made by the test, then from this very process.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "aides/aides.hpp"
#include "plateforme/sockets_processus.hpp"
#include "plateforme/systeme.hpp"

namespace fs = std::filesystem;

namespace {

TEST(Systeme, VersionDuSysteme) {
    const plateforme::Noyau noyau{"6.1.0-18-amd64", "x86_64"};
    const std::string debian = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n";
    struct Cas { std::optional<plateforme::Noyau> noyau; std::optional<std::string> os_release; std::string attendu; };
    const Cas cas[] = {
        {noyau, debian, "Debian GNU/Linux 12 (bookworm) [Linux 6.1.0-18-amd64 x86_64]"},
        {std::nullopt, debian, "Debian GNU/Linux 12 (bookworm)"},
        {noyau, std::nullopt, "Linux 6.1.0-18-amd64 x86_64"},
        {noyau, "NAME=Arch\nVERSION='rolling'\n", "Arch rolling [Linux 6.1.0-18-amd64 x86_64]"},
        {std::nullopt, "PRETTY_NAME=\"  \"\nID=x\n", "Linux (version inconnue)"},
        {std::nullopt, std::nullopt, "Linux (version inconnue)"},
    };
    for (const auto& c : cas) {
        const auto os = c.os_release ? std::optional<std::string_view>(*c.os_release) : std::nullopt;
        EXPECT_EQ(plateforme::texte_version_systeme(c.noyau, os), c.attendu) << c.os_release.value_or("(absent)");
    }
    EXPECT_EQ(plateforme::valeur_os_release("A=1\nA=\"deux \\\"mots\\\"\"\n", "A"), "deux \"mots\"");
    EXPECT_EQ(plateforme::valeur_os_release("AB=1\n", "A"), std::nullopt);
    EXPECT_FALSE(plateforme::version_systeme().empty());
}

TEST(Systeme, ProcessusTenantDesSockets) {
    aides::DossierTemporaire proc;
    const auto processus = [&](const char* pid, std::vector<std::string> liens, const char* nom) {
        fs::create_directories(proc / pid / "fd");
        int fd = 0;
        for (const auto& lien : liens) fs::create_symlink(lien, proc / pid / "fd" / std::to_string(fd++));
        if (nom) aides::ecrire_fichier(proc / pid / "comm", std::string(nom) + "\n");
    };
    processus("12", {"/dev/null", "socket:[500]"}, "obs");
    processus("7", {"socket:[300]", "pipe:[300]"}, "qiv-deck-2026");
    processus("9", {"socket:[400]", "socket:[301]"}, nullptr);
    processus("30", {"socket:[700]"}, "\xFFnom");
    fs::create_directories(proc / "self" / "fd");
    fs::create_symlink("socket:[500]", proc / "self" / "fd" / "0");  // not a process folder

    // The holder of each inode in their order (9 holds two of them); none for a socket nobody shows.
    const std::vector<std::uint64_t> inodes{500, 400, 300, 999, 301};
    EXPECT_EQ(plateforme::detenteurs_sockets(inodes, proc.chemin()),
              (std::vector<std::optional<pid_t>>{12, 9, 7, std::nullopt, 9}));
    EXPECT_TRUE(plateforme::detenteurs_sockets({}, proc.chemin()).empty());

    EXPECT_EQ(plateforme::nom_processus(12, proc.chemin()), "obs");
    EXPECT_EQ(plateforme::nom_processus(30, proc.chemin()), "\xEF\xBF\xBDnom");
    EXPECT_EQ(plateforme::nom_processus(9, proc.chemin()), std::nullopt);
    EXPECT_EQ(plateforme::nom_processus(::getpid()).has_value(), true);

    EXPECT_EQ(plateforme::nom_utilisateur(0), "root");
    EXPECT_EQ(plateforme::nom_utilisateur(4'000'000'000u), std::nullopt);
}

}  // namespace
