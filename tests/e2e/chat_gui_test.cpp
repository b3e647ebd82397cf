// The streamer's chat in the real program, against the loopback fakes of the Twitch chat and of Helix:
// no vault yet (the sign-in hint), then the tokens the sign-in left in the vault, the chat started from
// the page, a viewer's message and picture reaching the page, an answer reaching the chat once, and the
// program closed while the chat is connected. No token reaches the log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"
#include "fakes/chat_twitch_factice.hpp"
#include "fakes/twitch_factice.hpp"
#include "hote/plugins/coffre.hpp"

using ::testing::HasSubstr;
using namespace std::chrono_literals;
using e2e::attendre_script;

namespace {

// The tokens record as the sign-in stores it, under the vault password the program keeps in the keyring.
void ecrire_tokens(e2e::Session& session, std::string_view token) {
    const auto cle = session.invoquer("twitch_obtenir_cle_coffre");
    ASSERT_TRUE(cle && cle->is_string());
    const auto sel = coffre::lire_ou_creer_sel(session.home() / "state" / "com.kestrune.qiv.dashboard" / "salt.txt");
    ASSERT_TRUE(sel) << sel.error();
    auto vault = coffre::Coffre::ouvrir(session.dossier_donnees() / "twitch.hold", cle->get<std::string>(), *sel,
                                        coffre::ParametresDerivation::minimaux());
    ASSERT_TRUE(vault) << vault.error();
    const std::string tokens = R"({"access_token":")" + std::string(token) +
                               R"(","refresh_token":"r","broadcaster_id":"424242","login":"streameuse","expires_in":14400})";
    vault->client("twitch_client")["tokens"] = {tokens.begin(), tokens.end()};
    ASSERT_TRUE(vault->enregistrer(session.dossier_donnees() / "twitch.hold"));
}

int nombre(e2e::Session& session, std::string_view evenement) {
    return session.executer("return window.chat.filter(e => e[0] === arguments[0]).length", Json::array({evenement})).get<int>();
}

}  // namespace

TEST(ChatE2E, ChatDuStreamerDansLeProgramme) {
    aides::TwitchFactice twitch;
    aides::ChatTwitchFactice chat;
    e2e::Session session({.environnement = {"QIV_TWITCH_CHAT_URL=" + chat.url(),
                                            "QIV_TWITCH_HELIX_BASE=" + twitch.base_helix(),
                                            "QIV_TWITCH_CLIENT_ID=" + std::string(aides::TwitchFactice::client_id)}});
    session.executer("window.chat = [];"
                     "for (const nom of ['chat:connexion', 'chat:message', 'chat:presence', 'chat:avatar'])"
                     "  window.__QIV__.ecouter(nom, e => window.chat.push([nom, e.payload]));");

    // Not signed in yet: the text the page turns into its sign-in hint.
    EXPECT_EQ(session.invoquer("chat_connecter", {{"plateforme", "twitch"}}),
              Resultat<Json>(echec("Coffre Twitch introuvable — connectez-vous à Twitch d'abord")));

    ecrire_tokens(session, aides::TwitchFactice::token_initial);
    EXPECT_EQ(session.invoquer("chat_connecter", {{"plateforme", "twitch"}}), Resultat<Json>(Json(nullptr)));
    ASSERT_TRUE(aides::attendre_que([&] { return chat.connectes() == 1; }, 30s));
    ASSERT_TRUE(attendre_script(session, "return window.chat.some(e => e[0] === 'chat:connexion' && e[1].etat === 'connecte')", 30s));
    EXPECT_EQ(session.invoquer("chat_est_connecte"), Resultat<Json>(Json(true)));

    chat.message_de("viewer_42", "Kappa salut", "display-name=Viewer_42;emotes=25:0-4;user-id=1337;tmi-sent-ts=1700000000000");
    ASSERT_TRUE(attendre_script(session, "return window.chat.some(e => e[0] === 'chat:avatar')", 30s));
    const Json message = session.executer("return window.chat.find(e => e[0] === 'chat:message')[1]");
    EXPECT_EQ(message["display_name"], "Viewer_42");
    EXPECT_EQ(message["texte"], "Kappa salut");
    EXPECT_EQ(message["emotes"][0]["url"], "https://static-cdn.jtvnw.net/emoticons/v2/25/default/dark/1.0");
    EXPECT_EQ(nombre(session, "chat:presence"), 1);
    EXPECT_EQ(session.executer("return window.chat.find(e => e[0] === 'chat:avatar')[1].user_id"), "1337");

    EXPECT_EQ(session.invoquer("chat_envoyer_message", {{"message", "Bienvenue Viewer_42 !"}}), Resultat<Json>(Json(nullptr)));
    ASSERT_TRUE(aides::attendre_que([&] { return chat.nombre("PRIVMSG") == 1; }, 30s));
    EXPECT_EQ(chat.nombre("PRIVMSG #streameuse :Bienvenue Viewer_42 !"), 1u);

    // Closing the window while the chat is connected ends the program promptly.
    session.fermer_session();
    EXPECT_TRUE(session.attendre_fin_programme(30s));
    EXPECT_TRUE(aides::attendre_que([&] { return chat.sessions_ouvertes() == 0; }, 30s));
    const auto journal = session.journal();
    EXPECT_THAT(journal, HasSubstr("[Chat/Twitch] Connecté au channel #streameuse"));
    EXPECT_THAT(journal, ::testing::Not(HasSubstr(std::string(aides::TwitchFactice::token_initial))));
}
