// CTest labels: tsan
// The vault file: a round trip with the right password; a wrong password or a damaged file is refused
// with "BadFileKey" and the file is left as it was; the salt file is created once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "aides/aides.hpp"
#include "hote/plugins/coffre.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

coffre::OctetsSecrets octets(std::string_view texte) { return {texte.begin(), texte.end()}; }

coffre::Coffre ouvrir(const fs::path& fichier, std::string_view mdp, const coffre::Sel& sel) {
    auto c = coffre::Coffre::ouvrir(fichier, mdp, sel, coffre::ParametresDerivation::minimaux());
    EXPECT_TRUE(c) << c.error();
    return std::move(*c);
}

}  // namespace

TEST(Coffre, AllerRetourAvecLeBonMotDePasse) {
    aides::DossierTemporaire dossier;
    const auto sel = coffre::lire_ou_creer_sel(dossier / "local/salt.txt");
    ASSERT_TRUE(sel) << sel.error();
    const auto fichier = dossier / "donnees/twitch.hold";

    auto nouveau = ouvrir(fichier, "mot-de-passe", *sel);
    EXPECT_FALSE(fs::exists(fichier)) << "opening an absent path creates nothing";
    nouveau.client("twitch_client")["tokens"] = octets(R"({"access_token":"a"})");
    nouveau.client("vide");
    ASSERT_TRUE(nouveau.enregistrer(fichier));
    EXPECT_EQ(fs::status(fichier).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_THAT(aides::lire_fichier(fichier), ::testing::Not(HasSubstr("access_token")));

    auto relu = ouvrir(fichier, "mot-de-passe", *sel);
    ASSERT_NE(relu.trouver_client("twitch_client"), nullptr);
    EXPECT_EQ(relu.trouver_client("twitch_client")->at("tokens"), octets(R"({"access_token":"a"})"));
    EXPECT_TRUE(relu.a_client("vide"));
    EXPECT_FALSE(relu.a_client("autre"));

    const auto lu = coffre::lire_enregistrement(fichier, dossier / "local/salt.txt", "mot-de-passe", "twitch_client",
                                                "tokens");
    // lire_enregistrement derives with the file's own parameters, the minimal ones here.
    ASSERT_TRUE(lu) << lu.error();
    ASSERT_TRUE(lu->has_value());
    EXPECT_EQ(**lu, octets(R"({"access_token":"a"})"));
    const auto absent = coffre::lire_enregistrement(fichier, dossier / "local/salt.txt", "mot-de-passe", "x", "y");
    ASSERT_TRUE(absent);
    EXPECT_FALSE(absent->has_value());
}

TEST(Coffre, MauvaisMotDePasseEtFichierAbimeRefusesSansToucherAuFichier) {
    aides::DossierTemporaire dossier;
    const auto sel = *coffre::lire_ou_creer_sel(dossier / "salt.txt");
    const auto fichier = dossier / "twitch.hold";
    auto c = ouvrir(fichier, "bon", sel);
    c.client("twitch_client")["tokens"] = octets("secret");
    ASSERT_TRUE(c.enregistrer(fichier));
    const std::string original = aides::lire_fichier(fichier);

    const auto mauvais = coffre::Coffre::ouvrir(fichier, "mauvais", sel);
    ASSERT_FALSE(mauvais);
    EXPECT_THAT(mauvais.error(), HasSubstr("BadFileKey"));
    EXPECT_EQ(aides::lire_fichier(fichier), original);

    // Cut at every byte: never read as an empty vault.
    for (std::size_t n = 0; n < original.size(); ++n) {
        aides::ecrire_fichier(fichier, original.substr(0, n));
        const auto tronque = coffre::Coffre::ouvrir(fichier, "bon", sel);
        ASSERT_FALSE(tronque) << "tronqué à " << n;
        EXPECT_THAT(tronque.error(), HasSubstr("BadFileKey")) << n;
    }
    // One flipped bit anywhere is refused too.
    for (std::size_t i = 0; i < original.size(); i += 7) {
        std::string altere = original;
        altere[i] = static_cast<char>(altere[i] ^ 0x01);
        aides::ecrire_fichier(fichier, altere);
        EXPECT_FALSE(coffre::Coffre::ouvrir(fichier, "bon", sel)) << "octet " << i;
    }
}

TEST(Coffre, SelCreeUneSeuleFois) {
    aides::DossierTemporaire dossier;
    const auto chemin = dossier / "local/salt.txt";
    std::vector<std::future<Resultat<coffre::Sel>>> appels;
    for (int i = 0; i < 8; ++i) appels.push_back(std::async(std::launch::async, [&] { return coffre::lire_ou_creer_sel(chemin); }));
    std::optional<coffre::Sel> premier;
    for (auto& a : appels) {
        auto sel = a.get();
        ASSERT_TRUE(sel) << sel.error();
        if (!premier) premier = *sel;
        EXPECT_EQ(*sel, *premier) << "concurrent creators end with one salt";
    }
    const std::string contenu = aides::lire_fichier(chemin);
    EXPECT_EQ(contenu.size(), 32u);
    EXPECT_EQ(fs::status(chemin).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(*coffre::lire_ou_creer_sel(chemin), *premier);
    EXPECT_EQ(aides::lire_fichier(chemin), contenu);
    for (const auto& e : fs::directory_iterator(chemin.parent_path())) {
        EXPECT_EQ(e.path().filename(), "salt.txt") << "no temporary file left";
    }
}

// The salt lives beside the vault: a state folder cleaned up never takes it. It is read there first, then
// where earlier versions kept it (copied beside the vault, the old file left for those versions); an
// existing vault whose salt is gone gets no new one (it could never open again), a new vault gets one.
TEST(Coffre, SelAcoteDuCoffreRepriseDeLAncienEmplacement) {
    aides::DossierTemporaire dossier;
    const auto coffre_ = dossier / "donnees/twitch.hold";
    const auto ancien = dossier / "local/salt.txt";
    const auto nouveau = dossier / "donnees/salt.txt";

    // An installation of an earlier version: salt in the local data folder, vault in the data folder.
    const auto sel_ancien = coffre::lire_ou_creer_sel(ancien);
    ASSERT_TRUE(sel_ancien);
    fs::create_directories(coffre_.parent_path());
    auto c = ouvrir(coffre_, "mdp", *sel_ancien);
    c.client("twitch_client")["tokens"] = octets("secret");
    ASSERT_TRUE(c.enregistrer(coffre_));

    const auto repris = coffre::sel_du_coffre(coffre_, ancien);
    ASSERT_TRUE(repris) << repris.error();
    EXPECT_EQ(*repris, *sel_ancien);
    EXPECT_EQ(aides::lire_fichier(nouveau), aides::lire_fichier(ancien));
    EXPECT_EQ(fs::status(nouveau).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // The local data folder cleared: the vault still opens.
    fs::remove_all(dossier / "local");
    const auto apres = coffre::sel_du_coffre(coffre_, ancien);
    ASSERT_TRUE(apres);
    EXPECT_TRUE(coffre::Coffre::ouvrir(coffre_, "mdp", *apres));
    EXPECT_EQ(aides::lire_fichier(ancien), aides::lire_fichier(nouveau)) << "put back where earlier versions look";

    // Both salts gone: the vault is refused as unreadable and no salt is made.
    fs::remove(nouveau);
    fs::remove(ancien);
    const auto sans = coffre::sel_du_coffre(coffre_, ancien);
    ASSERT_FALSE(sans);
    EXPECT_THAT(sans.error(), HasSubstr("BadFileKey"));
    EXPECT_THAT(sans.error(), HasSubstr(coffre::raison_sel_absent));
    EXPECT_FALSE(fs::exists(nouveau));
    EXPECT_FALSE(fs::exists(ancien));

    // No vault: a new salt, in both places.
    fs::rename(coffre_, dossier / "donnees/twitch.hold.illisible");
    const auto neuf = coffre::sel_du_coffre(coffre_, ancien);
    ASSERT_TRUE(neuf) << neuf.error();
    EXPECT_NE(*neuf, *sel_ancien);
    EXPECT_EQ(aides::lire_fichier(nouveau).size(), 32u);
    EXPECT_EQ(aides::lire_fichier(ancien), aides::lire_fichier(nouveau));
}
