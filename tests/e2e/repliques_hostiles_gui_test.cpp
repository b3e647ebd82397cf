// The real program against replies no real peer sends, served by the loopback Twitch fake: a Helix reply
// of 50 MB (announced, then streamed without a length) and one nested a million deep. Each is refused
// with its reason, the program stays up and answers the next command, and its memory comes back near
// where it was. Past every peer's own bound, the window's bridge refuses an answer or an event too large
// for the page by itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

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

namespace {

// Made in the page, so that the 17 MiB never cross the driver: a value stored, and an event emitted to
// the page's own listener, each followed by a small one. Started here and awaited by the test, which
// reads `__etapes` ("fini" or the error), so no driver call waits on the sanitizer build's slow copies.
constexpr std::string_view script_valeurs_trop_grandes = R"JS(
const [magasin, evenement] = arguments;
const qiv = window.__QIV__;
const grand = 'x'.repeat(17 * 1024 * 1024);
window.__recus = [];
window.__etapes = null;
qiv.ecouter(evenement, (e) => window.__recus.push(e.payload.length));
(async () => {
  await qiv.invoke('plugin:store|load', { path: magasin });
  await qiv.invoke('plugin:store|set', { path: magasin, key: 'grand', value: grand });
  await qiv.invoke('plugin:store|set', { path: magasin, key: 'petit', value: 'ok' });
  await qiv.invoke('plugin:event|emit', { event: evenement, payload: grand });
  await qiv.invoke('plugin:event|emit', { event: evenement, payload: 'petit' });
})().then(() => { window.__etapes = 'fini'; }, (e) => { window.__etapes = String(e); });
return true;
)JS";

}  // namespace

TEST(RepliquesHostilesE2E, ReponseOuEvenementTropGrandPourLaPageRefuseParLePont) {
    e2e::Session session;
    const std::string magasin = "essai-taille.json";
    const std::string evenement = "essai-taille";
    ASSERT_EQ(session.executer(script_valeurs_trop_grandes, Json::array({magasin, evenement})), Json(true));
    Json etapes;
    ASSERT_TRUE(aides::attendre_que([&] { return !(etapes = session.executer("return window.__etapes;")).is_null(); },
                                    std::chrono::seconds(300)));
    ASSERT_EQ(etapes, "fini");

    const auto grande = session.invoquer("plugin:store|get", {{"path", magasin}, {"key", "grand"}});
    ASSERT_FALSE(grande.has_value());
    EXPECT_EQ(grande.error(), "Réponse de « plugin:store|get » refusée : 18 Mio, plus que les 16 Mio qu'une réponse peut "
                              "porter jusqu'à la page");
    // The next answer and the next event still reach the page; the large event never did (events keep
    // their order, so it would have come first).
    const auto petite = session.invoquer("plugin:store|get", {{"path", magasin}, {"key", "petit"}});
    ASSERT_TRUE(petite) << petite.error();
    EXPECT_EQ(*petite, Json::array({"ok", true}));
    ASSERT_TRUE(aides::attendre_que([&] { return !session.executer("return window.__recus;").empty(); },
                                    std::chrono::seconds(120)));
    EXPECT_EQ(session.executer("return window.__recus;"), Json::array({5}));
    const std::string journal = session.journal();
    EXPECT_NE(journal.find("[Hôte] Réponse de « plugin:store|get » refusée"), std::string::npos) << journal;
    EXPECT_NE(journal.find("[Hôte] Événement « essai-taille » non transmis : 18 Mio"), std::string::npos) << journal;
}
