// The vault password against a real Secret Service (gnome-keyring on a private session bus).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

#include <boost/asio/use_future.hpp>

#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "aides/trousseau.hpp"
#include "features/app/commandes.hpp"
#include "features/twitch/coffre_commandes.hpp"
#include "aides/app_handle_memoire.hpp"
#include "plateforme/cle_coffre.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

namespace {

Resultat<std::string> obtenir(Runtime& runtime) {
    return aides::attendre(runtime, plateforme::obtenir_ou_creer_cle_coffre(plateforme::SERVICE_COFFRE, plateforme::COMPTE_COFFRE));
}

Resultat<void> supprimer(Runtime& runtime) {
    return aides::attendre(runtime, plateforme::supprimer_cle_coffre(plateforme::SERVICE_COFFRE, plateforme::COMPTE_COFFRE));
}

}  // namespace

TEST(CleCoffre, PremierUsageCreeLaCleEnsuiteLaRelitPuisLaSupprime) {
    aides::Trousseau trousseau;
    Runtime runtime(2, 2);
    aides::CaptureJournal journal;

    const auto cle = obtenir(runtime);
    ASSERT_TRUE(cle) << cle.error();
    EXPECT_EQ(cle->size(), 44u);
    EXPECT_EQ(cle->back(), '=');
    EXPECT_EQ(trousseau.cle_coffre(), *cle);
    EXPECT_TRUE(journal.contient("INFO  qiv_deck_2026_lib::features::securite] [Sécurité] Clé du coffre stronghold générée "
                                 "et stockée dans le Credential Manager (xlqypk-ngnaf-npm, 44 chars)"))
        << journal.texte();

    EXPECT_EQ(obtenir(runtime), cle);
    EXPECT_TRUE(journal.contient("[Sécurité] Clé du coffre lue depuis le Credential Manager (xlqypk-ngnaf-npm, 44 chars)"));

    ASSERT_TRUE(supprimer(runtime));
    EXPECT_TRUE(journal.contient("[Sécurité] Clé du coffre supprimée du Credential Manager (xlqypk-ngnaf-npm)"));
    EXPECT_EQ(trousseau.cle_coffre(), "");
    const auto lignes_avant = journal.texte().size();
    EXPECT_TRUE(supprimer(runtime)) << "deleting an absent entry succeeds";
    EXPECT_EQ(journal.texte().size(), lignes_avant) << "and logs nothing";

    const auto nouvelle = obtenir(runtime);
    ASSERT_TRUE(nouvelle);
    EXPECT_NE(*nouvelle, *cle);
    EXPECT_THAT(journal.texte(), ::testing::Not(HasSubstr(*cle)));
    EXPECT_THAT(journal.texte(), ::testing::Not(HasSubstr(*nouvelle)));
}

TEST(CleCoffre, PremiersAppelsSimultanesDonnentUneSeuleCle) {
    aides::Trousseau trousseau;
    Runtime runtime(4, 2);
    aides::CaptureJournal journal;
    std::vector<std::future<Resultat<std::string>>> appels;
    for (int i = 0; i < 16; ++i) {
        appels.push_back(asio::co_spawn(runtime.executeur(),
                                        plateforme::obtenir_ou_creer_cle_coffre(plateforme::SERVICE_COFFRE, plateforme::COMPTE_COFFRE),
                                        asio::use_future));
    }
    std::set<std::string> cles;
    for (auto& a : appels) {
        ASSERT_EQ(a.wait_for(60s), std::future_status::ready);
        auto cle = a.get();
        ASSERT_TRUE(cle) << cle.error();
        cles.insert(*cle);
    }
    EXPECT_EQ(cles.size(), 1u);
    const std::string texte = journal.texte();
    EXPECT_EQ(std::count(texte.begin(), texte.end(), '\n'), 16) << texte;
    EXPECT_EQ(texte.find("générée"), texte.rfind("générée")) << "one creator only";
}

TEST(CleCoffre, SecretIllisibleJamaisRemplace) {
    aides::Trousseau trousseau;
    Runtime runtime(2, 2);
    trousseau.poser_cle_coffre("\xff\xfe");

    const auto cle = obtenir(runtime);
    ASSERT_FALSE(cle);
    EXPECT_THAT(cle.error(), HasSubstr("Keyring : lecture clé échouée : "));
    EXPECT_EQ(trousseau.cle_coffre(), "\xff\xfe") << "the stored secret is left as it was";
}

TEST(CleCoffre, SansSecretServiceRienNEstEcritEnClair) {
    aides::DossierTemporaire home;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home / "aucun-bus").string()).c_str(), 1);
    ::setenv("HOME", home.chemin().c_str(), 1);
    Runtime runtime(2, 2);
    const auto cle = obtenir(runtime);
    ASSERT_FALSE(cle);
    EXPECT_THAT(cle.error(), HasSubstr("Keyring : lecture clé échouée : "));
    EXPECT_TRUE(fs::is_empty(home.chemin())) << "no fallback file";

    aides::BancCommandes banc;
    banc.app = std::make_shared<AppHandleMemoire>(home / "app");
    twitch_coffre::enregistrer_commandes(banc.registre);
    const auto r = banc.appeler("twitch_obtenir_cle_coffre");
    ASSERT_TRUE(r && !*r);
    EXPECT_THAT(r->error(), HasSubstr("Keyring : lecture clé échouée : "));
}

TEST(CleCoffre, CommandeDuCoffreEtReinitialisationComplete) {
    aides::Trousseau trousseau;
    aides::DossierTemporaire dossier;
    aides::BancCommandes banc;
    banc.app = std::make_shared<AppHandleMemoire>(dossier.chemin());
    twitch_coffre::enregistrer_commandes(banc.registre);
    commandes_app::enregistrer_commandes(banc.registre);

    const auto cle = banc.appeler("twitch_obtenir_cle_coffre");
    ASSERT_TRUE(cle && *cle) << (cle ? cle->error() : "");
    ASSERT_TRUE((*cle)->is_string());
    EXPECT_EQ((*cle)->get<std::string>().size(), 44u);
    EXPECT_EQ(banc.appeler("twitch_obtenir_cle_coffre"), cle);

    EXPECT_EQ(banc.appeler("reinitialiser_toutes_donnees"), Resultat<Json>(Json(nullptr)));
    EXPECT_EQ(trousseau.cle_coffre(), "") << "the reset deletes the vault password";
}

// A keyring reset, or a HOME copied to another machine: the vault is there, its password is not. No new
// password is made as if nothing existed (it could never open the vault); the command says so and the
// file stays as it is. Without a vault, a first password is made as before.
TEST(CleCoffre, CoffreSansSaCleDansLeTrousseau) {
    aides::Trousseau trousseau;
    aides::DossierTemporaire dossier;
    aides::BancCommandes banc;
    banc.app = std::make_shared<AppHandleMemoire>(dossier.chemin());
    twitch_coffre::enregistrer_commandes(banc.registre);
    aides::ecrire_fichier(dossier / "donnees" / "twitch.hold", "coffre existant");
    aides::CaptureJournal journal;

    const auto r = banc.appeler("twitch_obtenir_cle_coffre");
    ASSERT_TRUE(r && !*r);
    EXPECT_EQ(r->error(), "Clé du coffre absente du trousseau (CleCoffreAbsente) : " + (dossier / "donnees" / "twitch.hold").string());
    EXPECT_EQ(trousseau.cle_coffre(), "") << "no password made";
    EXPECT_EQ(aides::lire_fichier(dossier / "donnees" / "twitch.hold"), "coffre existant");
    EXPECT_TRUE(journal.contient("WARN  qiv_deck_2026_lib::features::twitch] [Twitch] Clé du coffre absente du trousseau alors que"));

    fs::remove(dossier / "donnees" / "twitch.hold");
    const auto cle = banc.appeler("twitch_obtenir_cle_coffre");
    ASSERT_TRUE(cle && *cle) << (cle ? cle->error() : "");
    EXPECT_EQ(trousseau.cle_coffre(), (*cle)->get<std::string>());
}
