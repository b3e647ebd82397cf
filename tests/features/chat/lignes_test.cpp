// CTest labels: tsan
// The line handler around the parsing: what it logs, what it asks of the avatar fetcher, and the
// picture it puts into a message.

#include <gtest/gtest.h>

#include "aides/capture_journal.hpp"
#include "features/chat/banc_chat.hpp"

namespace {

constexpr std::string_view privmsg_1337 = "@user-id=1337;display-name=V :v!v@v.tmi.twitch.tv PRIVMSG #c :salut";

}  // namespace

TEST(LigneIrc, RepliquesDuServeurJournalisees) {
    aides::CaptureJournal journal;
    aides::BancLignes banc;
    for (const auto* ligne : {":tmi.twitch.tv 001 streameuse :Welcome, GLHF!", ":tmi.twitch.tv 001 streameuse",
                              ":v!v@v.tmi.twitch.tv JOIN #streameuse", ":v!v@v.tmi.twitch.tv PART #streameuse",
                              ":tmi.twitch.tv NOTICE #c :This room is now in emote-only mode.",
                              "@target-msg-id=x :tmi.twitch.tv CLEARMSG #c :oups", ":tmi.twitch.tv CLEARCHAT #c"}) {
        EXPECT_FALSE(banc.traiter(ligne).connexion_refusee) << ligne;
    }
    const auto texte = journal.texte();
    for (const auto* attendu : {"[Chat/Twitch] Bienvenue IRC : Welcome, GLHF!", "[Chat/Twitch] Bienvenue IRC : \n",
                                "[Chat/Twitch] JOIN #streameuse", "[Chat/Twitch] PART #streameuse",
                                "[Chat/Twitch] NOTICE : This room is now in emote-only mode.",
                                "[Chat/Twitch] CLEARMSG reçu", "[Chat/Twitch] CLEARCHAT reçu"}) {
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\n" << texte;
    }
    EXPECT_NE(texte.find("qiv_deck_2026_lib::features::chat::twitch"), std::string::npos);
    EXPECT_TRUE(banc.banc.app->evenements().empty());
}

TEST(LigneIrc, ConnexionRefusee) {
    aides::CaptureJournal journal;
    aides::BancLignes banc;
    EXPECT_TRUE(banc.traiter(":tmi.twitch.tv NOTICE * :Login unsuccessful").connexion_refusee);
    EXPECT_TRUE(journal.contient(
        "ERROR qiv_deck_2026_lib::features::chat::twitch] [Chat/Twitch] Authentification IRC échouée — token invalide ou sans scope chat:read"))
        << journal.texte();
    EXPECT_EQ(banc.banc.app->charges("chat:connexion"), std::vector<Json>{Json::parse(R"({"plateforme":"twitch","etat":"erreur"})")});
}

TEST(LigneIrc, AvatarEnCacheOuDemande) {
    aides::BancLignes banc;
    // Without a fetcher the id is dropped; the message still goes out, without a picture.
    banc.traiter(privmsg_1337);
    EXPECT_FALSE(banc.banc.app->charges("chat:message").back().contains("avatar_url"));

    banc.ecouter_demandes();
    banc.traiter(privmsg_1337);
    banc.traiter(privmsg_1337);
    EXPECT_EQ(banc.demandes_recues(), (std::vector<std::string>{"1337", "1337"}));  // once per message until cached

    banc.mettre_en_cache("1337", "https://img.test/1337.png");
    banc.traiter(privmsg_1337);
    EXPECT_EQ(banc.banc.app->charges("chat:message").back()["avatar_url"], "https://img.test/1337.png");
    banc.mettre_en_cache("1337", "");
    banc.traiter(privmsg_1337);
    EXPECT_EQ(banc.banc.app->charges("chat:message").back()["avatar_url"], "");
    EXPECT_TRUE(banc.demandes_recues().empty());

    // No id, or one that is not a Twitch user id: neither looked up nor queued.
    banc.traiter(":v!v@v PRIVMSG #c :a");
    banc.traiter("@user-id=12&id=3 :v!v@v PRIVMSG #c :a");
    EXPECT_TRUE(banc.demandes_recues().empty());
    const auto presences = banc.banc.app->charges("chat:presence");
    EXPECT_EQ(presences.at(presences.size() - 2)["user_id"], "");
}

TEST(LigneIrc, ChaqueMessageSuiviDeSaPresence) {
    aides::BancLignes banc;
    for (const auto* ligne : {privmsg_1337.data(), "PRIVMSG #c :sans prefixe", ":v!v@v PRIVMSG #c :a", "PING :x"}) {
        banc.traiter(ligne);
    }
    const auto evenements = banc.banc.app->evenements();
    ASSERT_EQ(evenements.size(), 4u);
    for (std::size_t i = 0; i < evenements.size(); i += 2) {
        EXPECT_EQ(evenements[i].nom, "chat:message");
        EXPECT_EQ(evenements[i + 1].nom, "chat:presence");
        for (const auto* cle : {"user_id", "login", "display_name", "timestamp"}) {
            EXPECT_EQ(evenements[i].charge[cle], evenements[i + 1].charge[cle]) << cle;
        }
    }
}
