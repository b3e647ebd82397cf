// The chat's credentials read from a real vault file whose password is in a real Secret Service
// (gnome-keyring on a private session bus): what the page wrote at sign-in, and every way it can be
// missing or wrong. The chat only reads: it never creates a vault password.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "aides/trousseau.hpp"
#include "features/chat/twitch/identifiants.hpp"
#include "aides/app_handle_memoire.hpp"
#include "hote/plugins/coffre.hpp"
#include "lib/runtime.hpp"
#include "plateforme/cle_coffre.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

constexpr std::string_view token_ecrit = "jetonsecretdelapage0000000000";

struct BancIdentifiants {
    aides::Trousseau trousseau;
    Runtime runtime{2, 2};
    aides::DossierTemporaire dossier;
    AppHandleMemoire app{dossier.chemin()};

    fs::path coffre() const { return dossier / "donnees" / chat::fichier_coffre; }
    fs::path sel() const { return dossier / "local" / chat::ancien_fichier_sel; }

    std::optional<std::string> mot_de_passe() {
        auto lu = aides::attendre(runtime, plateforme::lire_cle_coffre(plateforme::SERVICE_COFFRE, plateforme::COMPTE_COFFRE));
        EXPECT_TRUE(lu) << lu.error();
        return lu ? *lu : std::nullopt;
    }
    std::string creer_mot_de_passe() {
        auto cle = aides::attendre(runtime, plateforme::obtenir_ou_creer_cle_coffre(plateforme::SERVICE_COFFRE,
                                                                                   plateforme::COMPTE_COFFRE));
        EXPECT_TRUE(cle) << cle.error();
        return cle.value_or("");
    }
    // The vault as the page writes it; no record when `enregistrement` is empty.
    void ecrire(std::string_view mot_de_passe, const std::optional<std::string>& enregistrement) {
        const auto s = coffre::lire_ou_creer_sel(sel());
        ASSERT_TRUE(s) << s.error();
        auto c = coffre::Coffre::ouvrir(coffre(), mot_de_passe, *s, coffre::ParametresDerivation::minimaux());
        ASSERT_TRUE(c) << c.error();
        auto& client = c->client(chat::client_coffre);
        const std::string cle(chat::enregistrement_tokens);
        if (enregistrement) client[cle] = {enregistrement->begin(), enregistrement->end()};
        else client.erase(cle);
        ASSERT_TRUE(c->enregistrer(coffre()));
    }
    Resultat<chat::TokensTwitch> lire() { return aides::attendre(runtime, chat::lire_tokens_twitch(app)); }
};

}  // namespace

TEST(IdentifiantsChat, SansCoffreNiCleRienNEstCree) {
    BancIdentifiants banc;
    EXPECT_EQ(banc.lire().error(), "Coffre Twitch introuvable — connectez-vous à Twitch d'abord");
    EXPECT_FALSE(banc.mot_de_passe()) << "no vault: the Secret Service is not touched";

    // A vault whose password is gone from the Secret Service: an error for the page, and no new password
    // that could never open the saved tokens.
    banc.ecrire("ancien-mot-de-passe", R"({"access_token":"a","login":"b"})");
    const auto lu = banc.lire();
    ASSERT_FALSE(lu);
    EXPECT_THAT(lu.error(), StartsWith("Lecture clé coffre : "));
    EXPECT_THAT(lu.error(), HasSubstr("connectez-vous à Twitch"));
    EXPECT_FALSE(banc.mot_de_passe());
}

TEST(IdentifiantsChat, EnregistrementsDuCoffre) {
    BancIdentifiants banc;
    aides::CaptureJournal journal;
    const auto cle = banc.creer_mot_de_passe();

    banc.ecrire(cle, R"({"access_token":")" + std::string(token_ecrit) +
                         R"(","refresh_token":"r","broadcaster_id":"42","login":"streameuse","expires_in":14400})");
    const auto lu = banc.lire();
    ASSERT_TRUE(lu) << lu.error();
    EXPECT_EQ(lu->access_token, token_ecrit);
    EXPECT_EQ(lu->login, "streameuse");

    struct Cas {
        std::optional<std::string> enregistrement;
        std::string attendu;  // the error, or its beginning when it ends with " : "
    };
    const Cas cas[] = {
        {std::nullopt, "Aucun token Twitch stocké — connectez-vous à Twitch d'abord"},
        {R"({"access_token":"","login":"streameuse"})", "Aucun token Twitch trouvé — connectez-vous à Twitch d'abord"},
        {R"({"access_token":"a"})", "Login Twitch manquant dans les tokens — reconnectez-vous à Twitch"},
        {R"({"login":"streameuse"})", "Désérialisation tokens : "},
        {R"({"access_token":"a","access_token":"b","login":"c"})", "Désérialisation tokens : "},
        {R"({"access_token":null,"login":"c"})", "Désérialisation tokens : "},
        {R"({"access_token":"a")", "Désérialisation tokens : "},
        {std::string("{\"access_token\":\"\xff\"}"), "Tokens UTF-8 invalide : "},
    };
    for (const auto& c : cas) {
        banc.ecrire(cle, c.enregistrement);
        const auto r = banc.lire();
        ASSERT_FALSE(r) << c.attendu;
        if (c.attendu.ends_with(" : ")) {
            EXPECT_THAT(r.error(), StartsWith(c.attendu));
            EXPECT_GT(r.error().size(), c.attendu.size()) << "the reader's own text follows";
        } else {
            EXPECT_EQ(r.error(), c.attendu);
        }
    }

    // A vault written under another password: the opening fails.
    fs::remove(banc.coffre());
    banc.ecrire("un-autre-mot-de-passe", R"({"access_token":"a","login":"b"})");
    EXPECT_THAT(banc.lire().error(), StartsWith("Chargement du coffre échoué : "));
    // The salt beside the vault serves once the local data folder's copy is gone; with both gone the
    // vault can never open again, and no salt is made for it.
    fs::remove(banc.coffre());
    banc.ecrire(cle, R"({"access_token":"a","login":"b"})");
    fs::remove(banc.sel());
    EXPECT_TRUE(banc.lire()) << "read with the salt beside the vault";
    fs::remove(banc.sel());
    fs::remove(banc.coffre().parent_path() / "salt.txt");
    const auto sans_sel = banc.lire();
    ASSERT_FALSE(sans_sel);
    EXPECT_THAT(sans_sel.error(), StartsWith("Sel du coffre : "));
    EXPECT_THAT(sans_sel.error(), HasSubstr("BadFileKey"));
    EXPECT_FALSE(fs::exists(banc.sel()));
    EXPECT_FALSE(fs::exists(banc.coffre().parent_path() / "salt.txt"));

    EXPECT_FALSE(journal.contient(std::string(token_ecrit)));
    EXPECT_FALSE(journal.contient(cle));
}
