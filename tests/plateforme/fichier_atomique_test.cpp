// Whole-file writes: the target is replaced in one step or not at all. A process that dies between
// writing the new bytes and the rename leaves the old file whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "aides/aides.hpp"
#include "plateforme/fichier_atomique.hpp"

namespace fs = std::filesystem;
using ::testing::StartsWith;

namespace {

std::vector<fs::path> contenu_du_dossier(const fs::path& dossier) {
    std::vector<fs::path> noms;
    for (const auto& e : fs::directory_iterator(dossier)) noms.push_back(e.path().filename());
    std::ranges::sort(noms);
    return noms;
}

// From here on this process is killed by the kernel at its first rename: the crash the write must survive.
bool mourir_au_renommage() {
    sock_filter filtre[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rename, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
    };
    sock_fprog programme{static_cast<unsigned short>(std::size(filtre)), filtre};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &programme) == 0;
}

}  // namespace

TEST(FichierAtomique, RemplaceEnEntierAvecSesDroits) {
    aides::DossierTemporaire dossier;
    const auto fichier = dossier / "reglages.dat";
    ASSERT_TRUE(plateforme::ecrire_fichier_atomique(fichier, "premier"));
    ASSERT_TRUE(plateforme::ecrire_fichier_atomique(fichier, "second, plus long"));
    EXPECT_EQ(aides::lire_fichier(fichier), "second, plus long");
    EXPECT_EQ(fs::status(fichier).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(plateforme::ecrire_fichier_atomique(dossier / "public.txt", "", 0644));
    EXPECT_EQ(fs::status(dossier / "public.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(contenu_du_dossier(dossier.chemin()), (std::vector<fs::path>{"public.txt", "reglages.dat"}));
}

TEST(FichierAtomique, UnArretEntreEcritureEtRenommageLaisseLAncienEntier) {
    aides::DossierTemporaire dossier;
    const auto fichier = dossier / "reglages.dat";
    aides::ecrire_fichier(fichier, "ancien contenu");
    const std::string nouveau(1 << 20, 'n');

    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        if (!mourir_au_renommage()) ::_exit(77);
        (void)plateforme::ecrire_fichier_atomique(fichier, nouveau);
        ::_exit(0);  // not reached: the rename kills the process
    }
    int statut = 0;
    ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
    // A kernel without seccomp filters (or a sandbox that forbids installing one) cannot kill the writer
    // at its rename.
    if (WIFEXITED(statut) && WEXITSTATUS(statut) == 77) GTEST_SKIP() << aides::hors_de_portee << "seccomp indisponible ici";
    ASSERT_TRUE(WIFSIGNALED(statut)) << "the writer was meant to die at its rename";
    EXPECT_EQ(WTERMSIG(statut), SIGSYS);

    EXPECT_EQ(aides::lire_fichier(fichier), "ancien contenu");
    // The new bytes were all written and flushed to a temporary file beside it, which the next start of
    // the program may overwrite; the target never held a part of them.
    const auto restes = contenu_du_dossier(dossier.chemin());
    ASSERT_EQ(restes.size(), 2u);
    EXPECT_THAT(restes[1].string(), StartsWith("reglages.dat.tmp-"));
    EXPECT_EQ(aides::lire_fichier(dossier / restes[1]), nouveau);
}

TEST(FichierAtomique, UnRenommageRefuseNeLaissePasDeTemporaire) {
    aides::DossierTemporaire dossier;
    fs::create_directories(dossier / "cible" / "occupe");
    const auto r = plateforme::ecrire_fichier_atomique(dossier / "cible", "x");
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error(), StartsWith("remplacement du fichier : "));
    EXPECT_EQ(contenu_du_dossier(dossier.chemin()), std::vector<fs::path>{"cible"});
    const auto absent = plateforme::ecrire_fichier_atomique(dossier / "pas-de-dossier" / "f", "x");
    ASSERT_FALSE(absent);
    EXPECT_THAT(absent.error(), StartsWith("création du fichier temporaire : "));
}

// A settings file kept with the user's dotfiles: the link stays a link, its target gets the bytes, and the
// temporary file is made beside the target (a rename across folders could not be atomic).
TEST(FichierAtomique, UnLienSymboliqueResteUnLienEtSaCibleEstRemplacee) {
    aides::DossierTemporaire dossier;
    fs::create_directories(dossier / "dotfiles");
    fs::create_directories(dossier / "donnees");
    aides::ecrire_fichier(dossier / "dotfiles" / "qiv-config.dat", "ancien");
    fs::create_symlink("../dotfiles/qiv-config.dat", dossier / "donnees" / "qiv-config.dat");
    ASSERT_TRUE(plateforme::ecrire_fichier_atomique(dossier / "donnees" / "qiv-config.dat", "nouveau"));
    EXPECT_TRUE(fs::is_symlink(dossier / "donnees" / "qiv-config.dat"));
    EXPECT_EQ(aides::lire_fichier(dossier / "dotfiles" / "qiv-config.dat"), "nouveau");
    EXPECT_EQ(contenu_du_dossier(dossier / "dotfiles"), std::vector<fs::path>{"qiv-config.dat"});
    EXPECT_EQ(contenu_du_dossier(dossier / "donnees"), std::vector<fs::path>{"qiv-config.dat"});

    // A link whose target does not exist yet, and a chain of two links: the last target is written.
    fs::create_symlink(dossier / "dotfiles" / "neuf.dat", dossier / "donnees" / "pendant");
    fs::create_symlink("pendant", dossier / "donnees" / "chaine");
    ASSERT_TRUE(plateforme::ecrire_fichier_atomique(dossier / "donnees" / "chaine", "créé"));
    EXPECT_EQ(aides::lire_fichier(dossier / "dotfiles" / "neuf.dat"), "créé");
    EXPECT_TRUE(fs::is_symlink(dossier / "donnees" / "chaine"));
    EXPECT_EQ(plateforme::cible_des_liens(dossier / "donnees" / "chaine"), dossier / "dotfiles" / "neuf.dat");

    // Links that loop end on a link: nothing is written anywhere.
    fs::create_symlink("boucle-b", dossier / "donnees" / "boucle-a");
    fs::create_symlink("boucle-a", dossier / "donnees" / "boucle-b");
    EXPECT_FALSE(plateforme::ecrire_fichier_atomique(dossier / "donnees" / "boucle-a", "x"));
    EXPECT_TRUE(fs::is_symlink(dossier / "donnees" / "boucle-a"));
}

TEST(FichierAtomique, UnFichierTropGrandEstRefuseSansEtreLu) {
    aides::DossierTemporaire dossier;
    {
        std::ofstream f(dossier / "grand.dat");
        f << "{}";
    }
    fs::resize_file(dossier / "grand.dat", (1ull << 20) + 1);  // sparse: no MiB is written to the disk
    EXPECT_EQ(plateforme::lire_fichier_borne(dossier / "grand.dat", 1 << 20).error(), "fichier de plus de 1 Mio");
    EXPECT_EQ(plateforme::lire_fichier_borne(dossier / "grand.dat", 2 << 20).value().size(), (1u << 20) + 1);
}

TEST(FichierAtomique, LePremierCreateurGagne) {
    aides::DossierTemporaire dossier;
    const auto sel = dossier / "salt.txt";
    EXPECT_EQ(plateforme::creer_fichier_exclusif(sel, "premier").value(), "premier");
    EXPECT_EQ(plateforme::creer_fichier_exclusif(sel, "second").value(), "premier");
    EXPECT_EQ(aides::lire_fichier(sel), "premier");
    EXPECT_EQ(contenu_du_dossier(dossier.chemin()), std::vector<fs::path>{"salt.txt"});
    EXPECT_THAT(plateforme::lire_fichier_entier(dossier / "absent").error(), StartsWith("ouverture : "));
}

TEST(FichierAtomique, UnFichierEnCoursParaitEntierOuPasDuTout) {
    aides::DossierTemporaire dossier;
    const auto cible = dossier / "image.png";
    {
        auto abandonne = plateforme::FichierTemporaire::creer(cible, 0644).value();
        ASSERT_TRUE(abandonne.ecrire("début"));
        EXPECT_FALSE(fs::exists(cible));
    }
    EXPECT_TRUE(contenu_du_dossier(dossier.chemin()).empty()) << "an abandoned file leaves nothing behind";

    auto fichier = plateforme::FichierTemporaire::creer(cible, 0644).value();
    ASSERT_TRUE(fichier.ecrire("deux "));
    ASSERT_TRUE(fichier.ecrire("morceaux"));
    ASSERT_TRUE(fichier.remplacer_cible());
    EXPECT_EQ(aides::lire_fichier(cible), "deux morceaux");
    EXPECT_EQ(contenu_du_dossier(dossier.chemin()), std::vector<fs::path>{"image.png"});
    EXPECT_FALSE(fichier.ecrire("après")) << "nothing goes in once it has its name";
}
