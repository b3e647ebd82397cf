// A file the program cannot read is moved aside beside itself under a dated name, never over another
// file; the program's folders are private to the user.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "aides/aides.hpp"
#include "plateforme/mise_de_cote.hpp"

namespace fs = std::filesystem;
using ::testing::MatchesRegex;

namespace {

fs::perms droits(const fs::path& chemin) { return fs::symlink_status(chemin).permissions() & fs::perms::all; }

}  // namespace

TEST(MiseDeCote, GardeLeFichierSousUnNomDateSansJamaisEnRemplacerUn) {
    aides::DossierTemporaire dossier;
    std::vector<fs::path> gardes;
    for (const char* contenu : {"premier", "second", "troisième"}) {
        aides::ecrire_fichier(dossier / "qiv-config.dat", contenu);
        const auto garde = plateforme::mettre_de_cote(dossier / "qiv-config.dat");
        ASSERT_TRUE(garde) << garde.error();
        EXPECT_EQ(garde->parent_path(), dossier.chemin());
        EXPECT_EQ(aides::lire_fichier(*garde), contenu);
        gardes.push_back(*garde);
    }
    EXPECT_FALSE(fs::exists(dossier / "qiv-config.dat"));
    // Three in the same second (or nearly): three names, the later ones numbered.
    std::ranges::sort(gardes);
    EXPECT_EQ(std::ranges::unique(gardes).begin(), gardes.end());
    for (const auto& g : gardes) {
        EXPECT_THAT(g.filename().string(), MatchesRegex(R"(qiv-config\.dat\.illisible-[0-9]{8}-[0-9]{6}(-[23])?)"));
    }
    EXPECT_TRUE(plateforme::mettre_de_cote(dossier / "twitch.hold", "x").error().size() > 0) << "nothing to move";
}

TEST(MiseDeCote, DossierPriveCreeEtResserre) {
    aides::DossierTemporaire dossier;
    const auto medias = dossier / "donnees" / "com.kestrune.qiv.dashboard" / "medias";
    ASSERT_TRUE(plateforme::creer_dossier_prive(medias));
    for (const auto& d : {dossier / "donnees", medias.parent_path(), medias}) EXPECT_EQ(droits(d), fs::perms::owner_all) << d;

    // A folder an earlier version made open to every local user loses the others' rights, keeps its content.
    const auto ancien = dossier / "ancien";
    fs::create_directories(ancien);
    aides::ecrire_fichier(ancien / "image.png", "x");
    fs::permissions(ancien, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    ASSERT_TRUE(plateforme::creer_dossier_prive(ancien));
    EXPECT_EQ(droits(ancien), fs::perms::owner_all);
    EXPECT_EQ(aides::lire_fichier(ancien / "image.png"), "x");

    // A link to a folder of the user's own choice is left as it is, and so is its target.
    const auto partage = dossier / "partage";
    fs::create_directories(partage);
    fs::permissions(partage, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory_symlink(partage, dossier / "lien");
    ASSERT_TRUE(plateforme::creer_dossier_prive(dossier / "lien"));
    EXPECT_EQ(droits(partage), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);

    aides::ecrire_fichier(dossier / "fichier", "x");
    EXPECT_FALSE(plateforme::creer_dossier_prive(dossier / "fichier"));
}
