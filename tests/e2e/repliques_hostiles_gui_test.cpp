// The real program against replies no real peer sends, served by the loopback Twitch fake: a Helix reply
// of 50 MB (announced, then streamed without a length) and one nested a million deep. Each is refused
// with its reason, the program stays up and answers the next command, and its memory comes back near
// where it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"
#include "fakes/twitch_factice.hpp"

using aides::ReponseFactice;
using aides::RequeteFactice;
using aides::TwitchFactice;

TEST(RepliquesHostilesE2E, TwitchEnormeOuTropProfondRefuseEtLeProgrammeContinue) {
    TwitchFactice twitch;
    aides::EnvironnementTwitch environnement(twitch);
    e2e::Session session;
    const Json utilisateur{{"accessToken", TwitchFactice::token_initial}, {"login", TwitchFactice::broadcaster_login}};
    const Json followers{{"accessToken", TwitchFactice::token_initial}, {"broadcasterId", TwitchFactice::broadcaster_id}};
    const auto premiere = session.invoquer("twitch_get_user_info", utilisateur);
    ASSERT_TRUE(premiere) << premiere.error();
    // The program's own process: the window's host, where the replies arrive.
    const pid_t programme = e2e::pid_programme(session);
    ASSERT_GT(programme, 0);
    const double avant = aides::memoire_residente_mio(programme);

    aides::RepliqueImposee repliques(twitch);
    const std::string enorme = R"({"data":[{"id":"1","login":"x","description":")" + std::string(50 * 1024 * 1024, 'x') + R"("}]})";
    for (const bool fragmente : {false, true}) {
        repliques.fixer(ReponseFactice{.statut = 200, .corps = enorme, .fragmente = fragmente});
        const auto refusee = session.invoquer("twitch_get_user_info", utilisateur);
        ASSERT_FALSE(refusee.has_value()) << fragmente;
        EXPECT_EQ(refusee.error(), "Erreur get user info : la réponse de 127.0.0.1 dépasse 2 Mio, la taille permise : refusée");
    }
    repliques.fixer(ReponseFactice{200, R"({"data":)" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}"});
    const auto profonde = session.invoquer("twitch_get_followers", followers);
    ASSERT_FALSE(profonde.has_value());
    EXPECT_EQ(profonde.error(), "Réponse followers invalide : recursion limit exceeded");

    // Twitch as it is: the next commands are answered.
    repliques.effacer();
    const auto suivante = session.invoquer("twitch_get_user_info", utilisateur);
    ASSERT_TRUE(suivante) << suivante.error();
    EXPECT_EQ(suivante->value("login", ""), TwitchFactice::broadcaster_login);
    EXPECT_TRUE(session.invoquer("twitch_get_followers", followers));
    const double apres = aides::memoire_residente_mio(programme);
    RecordProperty("rss_avant_mio", std::to_string(avant));
    RecordProperty("rss_apres_mio", std::to_string(apres));
    std::printf("[répliques hostiles] mémoire résidente du programme : %.0f Mio avant, %.0f Mio après\n", avant, apres);
    // Only the first 2 MiB of each reply were ever read.
    EXPECT_LT(apres, avant + 64);
    // What was refused is in the log, by its reason.
    EXPECT_TRUE(aides::attendre_que([&] { return session.journal().find("dépasse 2 Mio") != std::string::npos; },
                                    std::chrono::seconds(10)));
}
