// The Helix frame as every command goes through it: headers, the reply check and its three families of
// error text, the header byte check, and the log: failures once each, no secret.
#include <set>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "features/twitch/banc_twitch.hpp"
#include "lib/journal.hpp"
#include "lib/journal_sortie.hpp"
#include "twitch/avatars.hpp"

using aides::BancTwitch;
using aides::erreur;
using aides::ReponseFactice;
using aides::RequeteFactice;
using aides::TwitchFactice;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

const std::string token(TwitchFactice::token_initial);
const std::string chaine(TwitchFactice::broadcaster_id);

// One call of each Helix command, with its method, path and the beginnings of its error texts.
struct CommandeHelix {
    std::string nom;
    Json arguments;
    std::string methode;
    std::string chemin;
    std::string label;
    std::string envoi;
    std::string json;   // empty: the command reads no body
    std::string forme;  // empty: no wrong-shape text
};

std::vector<CommandeHelix> commandes_helix(const std::string& jeton) {
    const Json chaine_seule{{"accessToken", jeton}, {"broadcasterId", chaine}};
    const Json action{{"accessToken", jeton}, {"broadcasterId", chaine}, {"userId", "99"}};
    return {
        {"twitch_get_channel_info", chaine_seule, "GET", "/helix/channels", "Get Channel Info",
         "Erreur get channel info : ", "Réponse channel info invalide : ", "Aucune donnée chaîne trouvée"},
        {"twitch_modify_channel_info",
         {{"accessToken", jeton}, {"broadcasterId", chaine}, {"titre", "t"}, {"gameId", "g"}, {"langue", "fr"}, {"tags", Json::array()}},
         "PATCH", "/helix/channels", "Modify Channel Info", "Erreur modify channel info : ", "", ""},
        {"twitch_get_stream_info", chaine_seule, "GET", "/helix/streams", "Get Stream Info", "Erreur get stream info : ",
         "Réponse stream info invalide : ", ""},
        {"twitch_search_categories", {{"accessToken", jeton}, {"query", "celeste"}}, "GET", "/helix/search/categories",
         "Search Categories", "Erreur search categories : ", "Réponse search categories invalide : ",
         "Désérialisation catégories : "},
        {"twitch_get_user_info", {{"accessToken", jeton}, {"login", "streameuse"}}, "GET", "/helix/users", "Get Users",
         "Erreur get user info : ", "JSON user info invalide : ", "Helix /users : champ data absent"},
        {"twitch_get_avatars", {{"accessToken", jeton}, {"userIds", {"1", "2"}}}, "GET", "/helix/users", "Get Users",
         "Helix /users : ", "JSON avatars invalide : ", "Helix /users : champ data absent"},
        {"twitch_get_followers", chaine_seule, "GET", "/helix/channels/followers", "Get Followers",
         "Erreur get followers : ", "Réponse followers invalide : ", "Désérialisation followers : "},
        {"twitch_get_subscriptions", chaine_seule, "GET", "/helix/subscriptions", "Get Subscriptions",
         "Erreur get subscriptions : ", "Réponse subscriptions invalide : ", "Désérialisation subscriptions : "},
        {"twitch_get_bits_leaderboard", {{"accessToken", jeton}}, "GET", "/helix/bits/leaderboard", "Get Bits Leaderboard",
         "Erreur get bits leaderboard : ", "Réponse bits leaderboard invalide : ", "Désérialisation bits leaderboard : "},
        {"twitch_get_clips", chaine_seule, "GET", "/helix/clips", "Get Clips", "Erreur get clips : ",
         "Réponse clips invalide : ", "Désérialisation clips : "},
        {"twitch_bannir_utilisateur",
         {{"accessToken", jeton}, {"broadcasterId", chaine}, {"moderatorId", chaine}, {"userId", "99"}, {"reason", "r"}},
         "POST", "/helix/moderation/bans", "Ban User", "Erreur bannir utilisateur : ", "", ""},
        {"twitch_debannir_utilisateur",
         {{"accessToken", jeton}, {"broadcasterId", chaine}, {"moderatorId", chaine}, {"userId", "99"}},
         "DELETE", "/helix/moderation/bans", "Unban User", "Erreur débannir utilisateur : ", "", ""},
        {"twitch_ajouter_vip", action, "POST", "/helix/channels/vips", "Add VIP", "Erreur ajouter vip : ", "", ""},
        {"twitch_retirer_vip", action, "DELETE", "/helix/channels/vips", "Remove VIP", "Erreur retirer vip : ", "", ""},
        {"twitch_ajouter_moderateur", action, "POST", "/helix/moderation/moderators", "Add Moderator",
         "Erreur ajouter moderateur : ", "", ""},
        {"twitch_retirer_moderateur", action, "DELETE", "/helix/moderation/moderators", "Remove Moderator",
         "Erreur retirer moderateur : ", "", ""},
        {"twitch_get_bannis", chaine_seule, "GET", "/helix/moderation/banned", "Get Banned", "Erreur get bannis : ",
         "Réponse bannis invalide : ", "Désérialisation bannis : "},
        {"twitch_get_vips", chaine_seule, "GET", "/helix/channels/vips", "Get VIPs", "Erreur get vips : ",
         "Réponse vips invalide : ", "Désérialisation vips : "},
        {"twitch_get_moderateurs", chaine_seule, "GET", "/helix/moderation/moderators", "Get Moderators",
         "Erreur get moderateurs : ", "Réponse moderateurs invalide : ", "Désérialisation moderateurs : "},
    };
}

}  // namespace

TEST(HelixTwitch, EnTetesEtMethodeDeChaqueCommande) {
    BancTwitch banc;
    for (const auto& c : commandes_helix(token)) {
        const auto avant = banc.twitch().requetes().size();
        const auto resultat = banc.appeler(c.nom, c.arguments);
        // The fake's own refusals (a VIP to remove that is none…) are fine here: the request is what counts.
        const auto requetes = banc.twitch().requetes();
        ASSERT_EQ(requetes.size(), avant + 1) << c.nom;
        const auto& r = requetes.back();
        EXPECT_EQ(r.methode, c.methode) << c.nom;
        EXPECT_EQ(r.chemin(), c.chemin) << c.nom;
        // Authorization, then Client-Id, in this order.
        std::vector<std::string> noms;
        for (const auto& [nom, valeur] : r.entetes) noms.push_back(nom);
        const auto autorisation = std::ranges::find(noms, "authorization");
        const auto client = std::ranges::find(noms, "client-id");
        ASSERT_NE(autorisation, noms.end()) << c.nom;
        ASSERT_NE(client, noms.end()) << c.nom;
        EXPECT_LT(autorisation, client) << c.nom;
        EXPECT_EQ(r.entete("authorization"), "Bearer " + token);
        EXPECT_EQ(r.entete("client-id"), TwitchFactice::client_id);
        // Only the two requests with a body say what it is.
        const bool corps = c.nom == "twitch_modify_channel_info" || c.nom == "twitch_bannir_utilisateur";
        EXPECT_EQ(r.entete("content-type"), corps ? "application/json" : "") << c.nom;
        if (!corps) {
            EXPECT_EQ(r.corps, "") << c.nom;
        }
        EXPECT_THAT(erreur(resultat), Not(HasSubstr(token))) << c.nom;
    }
}

TEST(HelixTwitch, FamillesDErreurDeChaqueCommande) {
    BancTwitch banc;
    aides::RepliqueImposee repliques(banc.twitch());
    for (const auto& c : commandes_helix(token)) {
        repliques.fixer({429, R"({"error":"Too Many Requests","status":429,"message":"quota"})"});
        EXPECT_EQ(erreur(banc.appeler(c.nom, c.arguments)), "rate_limite") << c.nom;
        repliques.fixer({401, R"({"error":"Unauthorized","status":401,"message":"Invalid OAuth token"})"});
        EXPECT_EQ(erreur(banc.appeler(c.nom, c.arguments)), "token_expire") << c.nom;
        repliques.fixer({403, R"({"error":"Forbidden","status":403,"message":"Missing scope"})"});
        EXPECT_EQ(erreur(banc.appeler(c.nom, c.arguments)),
                  c.label + R"( 403 Forbidden : {"error":"Forbidden","status":403,"message":"Missing scope"})")
            << c.nom;
        repliques.fixer({500, ""});
        EXPECT_EQ(erreur(banc.appeler(c.nom, c.arguments)), c.label + " 500 Internal Server Error : ") << c.nom;
        repliques.fixer({499, "?"});
        EXPECT_EQ(erreur(banc.appeler(c.nom, c.arguments)), c.label + " 499 <unknown status code> : ?") << c.nom;
        repliques.fixer({.couper = true});
        EXPECT_THAT(erreur(banc.appeler(c.nom, c.arguments)), StartsWith(c.envoi)) << c.nom;
        // A 2xx body that is not JSON, and one whose entries have the wrong shape.
        repliques.fixer({200, "<html>"});
        const auto non_json = banc.appeler(c.nom, c.arguments);
        if (c.json.empty()) {
            EXPECT_EQ(erreur(non_json), "succès : null") << c.nom;
        } else {
            EXPECT_THAT(erreur(non_json), StartsWith(c.json + "parse error at line 1, column 1")) << c.nom;
        }
        repliques.fixer({200, R"({"data":[{"autre":1}]})"});
        const auto forme = banc.appeler(c.nom, c.arguments);
        if (c.nom == "twitch_get_user_info" || c.nom == "twitch_get_avatars" || c.json.empty()) continue;
        if (c.nom == "twitch_get_stream_info") {
            EXPECT_EQ(erreur(forme), "Désérialisation stream info : missing field `id`");
        } else if (c.nom == "twitch_get_channel_info") {
            EXPECT_EQ(erreur(forme), "Désérialisation channel info : missing field `broadcaster_id`");
        } else {
            EXPECT_THAT(erreur(forme), StartsWith(c.forme + "missing field `")) << c.nom;
        }
        repliques.fixer({200, R"({"data":null})"});
        if (c.forme.starts_with("Désérialisation")) {
            EXPECT_EQ(erreur(banc.appeler(c.nom, c.arguments)), c.forme + "invalid type: null, expected a sequence") << c.nom;
        }
    }
    repliques.fixer({200, R"({"data":null})"});
    EXPECT_EQ(erreur(banc.appeler("twitch_get_user_info", commandes_helix(token)[4].arguments)),
              "Helix /users : champ data absent");
    EXPECT_EQ(erreur(banc.appeler("twitch_get_avatars", commandes_helix(token)[5].arguments)),
              "Helix /users : champ data absent");
    EXPECT_EQ(erreur(banc.appeler("twitch_get_channel_info", commandes_helix(token)[0].arguments)),
              "Aucune donnée chaîne trouvée");
    EXPECT_EQ(banc.appeler("twitch_get_stream_info", commandes_helix(token)[2].arguments).value(), Json(nullptr));
}

// Replies no real Helix sends, each followed by an ordinary one: a body past the cap is refused as it
// arrives, a body nested a million deep (2 MB of brackets) is refused before anything deep is built (its
// tree, copied or written by recursion, ended the worker's stack), and the next command is answered.
TEST(HelixTwitch, RepliquesTropGrandesOuTropProfondesRefusees) {
    BancTwitch banc;
    aides::RepliqueImposee repliques(banc.twitch());
    const std::string profond = R"({"data":)" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}";
    const std::string limite = R"({"data":[)" + std::string(125, '[') + std::string(125, ']') + "]}";
    for (const auto& c : commandes_helix(token)) {
        repliques.fixer({200, R"({"data":[{"description":")" + std::string(2 * 1024 * 1024, 'x') + R"("}]})"});
        EXPECT_EQ(erreur(banc.appeler(c.nom, c.arguments)),
                  c.envoi + "la réponse de 127.0.0.1 dépasse 2 Mio, la taille permise : refusée")
            << c.nom;
        repliques.fixer({200, profond});
        const auto lu = banc.appeler(c.nom, c.arguments);
        if (c.json.empty()) EXPECT_TRUE(lu.has_value()) << c.nom;
        else EXPECT_EQ(erreur(lu), c.json + "recursion limit exceeded") << c.nom;
        // Nested as deep as the reader takes: read, then judged by its shape.
        repliques.fixer({200, limite});
        EXPECT_THAT(erreur(banc.appeler(c.nom, c.arguments)), Not(HasSubstr("recursion"))) << c.nom;
        repliques.fixer({500, ""});
        EXPECT_EQ(erreur(banc.appeler(c.nom, c.arguments)), c.label + " 500 Internal Server Error : ") << c.nom;
    }
}

TEST(HelixTwitch, DelaiDuClientEtConnexionRefusee) {
    BancTwitch banc(std::chrono::milliseconds(300));
    aides::RepliqueImposee repliques(banc.twitch());
    repliques.fixer({200, R"({"data":[]})", {}, std::chrono::seconds(3)});
    for (const auto& c : commandes_helix(token)) {
        const auto texte = erreur(banc.appeler(c.nom, c.arguments));
        EXPECT_EQ(texte, c.envoi + "127.0.0.1 n'a pas répondu à temps (délai dépassé)") << c.nom;
        EXPECT_THAT(texte, Not(HasSubstr("/helix"))) << c.nom;
    }
    // Nobody listens at the Helix address any more.
    std::uint16_t port_ferme = 0;
    {
        aides::ServeurHttpFactice ephemere([](const RequeteFactice&) { return ReponseFactice{}; });
        port_ferme = ephemere.port();
    }
    setenv("QIV_TWITCH_HELIX_BASE", fmt::format("http://127.0.0.1:{}/helix", port_ferme).c_str(), 1);
    for (const auto& c : commandes_helix(token)) {
        const auto texte = erreur(banc.appeler(c.nom, c.arguments));
        EXPECT_EQ(texte, fmt::format("{}connexion refusée par 127.0.0.1:{} : aucun service n'écoute à cette adresse", c.envoi, port_ferme))
            << c.nom;
        EXPECT_THAT(texte, Not(HasSubstr(token))) << c.nom;
        EXPECT_THAT(texte, Not(HasSubstr("broadcaster_id"))) << c.nom;
    }
}

TEST(HelixTwitch, JetonAvecOctetDeControleJamaisEnvoye) {
    BancTwitch banc;
    for (const std::string& jeton :
         std::vector<std::string>{"abc\r\nX-Injecte: 1", "abc\n", std::string("a\0b", 3), "a\x01", "a\x7f"}) {
        for (const auto& c : commandes_helix(jeton)) {
            const std::string attendu = c.nom == "twitch_get_avatars"
                                            ? "Helix /users : Header Authorization invalide : failed to parse header value"
                                            : "Header Authorization invalide : failed to parse header value";
            EXPECT_EQ(erreur(banc.appeler(c.nom, c.arguments)), attendu) << c.nom;
        }
        // The avatar lookup of the chat goes the same way.
        const std::vector<std::string> ids{"1"};
        const auto avatars = aides::attendre(banc.banc().runtime,
                                             twitch::helix_recuperer_avatars(banc.http().client_twitch, jeton, ids));
        EXPECT_EQ(avatars.error(), "Helix /users : Header Authorization invalide : failed to parse header value");
    }
    EXPECT_TRUE(banc.twitch().requetes().empty());
    // A tab, an empty token and bytes from 128 up are sent; Twitch's 401 comes back as "token_expire".
    for (const std::string jeton : {"a\tb", "", "jéton\xff"}) {
        EXPECT_EQ(erreur(banc.appeler("twitch_get_vips", Json{{"accessToken", jeton}, {"broadcasterId", chaine}})),
                  "token_expire");
        // The server drops the blank that ends "Bearer " with an empty token, as HTTP lets it.
        EXPECT_EQ(banc.twitch().requetes().back().entete("authorization"), jeton.empty() ? "Bearer" : "Bearer " + jeton);
    }
}

TEST(HelixTwitch, AucunSecretDansLeJournal) {
    std::ostringstream capture;
    auto sortie = std::make_shared<spdlog::sinks::ostream_sink_mt>(capture);
    journal::installer(sortie, journal::Filtre::depuis_texte("trace"), false);
    journal::info("qiv_deck_2026_lib::tests", "[Test] capture du journal");
    std::vector<std::string> secrets;
    {
        BancTwitch banc;
        auto& twitch = banc.twitch();
        twitch.fixer_audience(150, 120);
        // A whole sign-in, then every command with the new token, then the same with failures.
        const auto debut = banc.appeler("twitch_demarrer_device_flow").value();
        const std::string device = debut["device_code"];
        secrets.push_back(device);
        banc.appeler("twitch_poller_token", Json{{"deviceCode", device}});
        twitch.approuver(debut["user_code"].get<std::string>());
        const auto jetons = banc.appeler("twitch_poller_token", Json{{"deviceCode", device}}).value();
        const std::string acces = jetons["access_token"];
        secrets.push_back(acces);
        secrets.push_back(jetons["refresh_token"]);
        banc.appeler("twitch_valider_token", Json{{"accessToken", acces}});
        for (const auto& c : commandes_helix(acces)) banc.appeler(c.nom, c.arguments);
        const auto nouveaux = banc.appeler("twitch_refresh_token", Json{{"refreshToken", jetons["refresh_token"]}}).value();
        secrets.push_back(nouveaux["access_token"]);
        secrets.push_back(nouveaux["refresh_token"]);
        banc.appeler("twitch_revoquer_token", Json{{"accessToken", nouveaux["access_token"]}});
        aides::RepliqueImposee repliques(twitch);
        for (const auto& reponse : {ReponseFactice{401, "x"}, ReponseFactice{500, "x"}, ReponseFactice{.couper = true}}) {
            repliques.fixer(reponse);
            for (const auto& c : commandes_helix(acces)) banc.appeler(c.nom, c.arguments);
            banc.appeler("twitch_poller_token", Json{{"deviceCode", device}});
            banc.appeler("twitch_valider_token", Json{{"accessToken", acces}});
        }
    }
    journal::installer(std::make_shared<spdlog::sinks::stderr_sink_mt>(), journal::Filtre::depuis_texte("info"), false);
    const std::string journal = capture.str();
    ASSERT_THAT(journal, HasSubstr("[Test] capture du journal"));
    for (const auto& secret : secrets) {
        ASSERT_FALSE(secret.empty());
        EXPECT_THAT(journal, Not(HasSubstr(secret)));
    }
    // The commands write only the failures the page is shown, each once while Twitch keeps failing, and
    // no reply body.
    std::set<std::string> messages;
    std::istringstream lignes(journal);
    for (std::string ligne; std::getline(lignes, ligne);) {
        if (ligne.find("features::twitch") == std::string::npos) continue;
        const auto debut = ligne.find("[Twitch] ");
        ASSERT_NE(debut, std::string::npos) << ligne;
        EXPECT_TRUE(messages.insert(ligne.substr(debut)).second) << ligne;
    }
    EXPECT_TRUE(messages.contains("[Twitch] Get Followers refusé : 500 Internal Server Error")) << journal;
    EXPECT_TRUE(messages.contains("[Twitch] Get Followers refusé : token_expire")) << journal;
}
