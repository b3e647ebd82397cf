// The pure parts of the Twitch frame: settings, scopes, the Authorization value, Helix entry reading,
// the pagination helpers and the bits sum.
#include <cstdlib>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "aides/banc_commandes.hpp"
#include "features/twitch/abonnements.hpp"
#include "features/twitch/clips.hpp"
#include "features/twitch/commandes.hpp"
#include "features/twitch/moderation.hpp"
#include "features/twitch/oauth.hpp"
#include "features/twitch/utilisateurs.hpp"
#include "features/twitch_config/chaine.hpp"
#include "features/twitch_config/commandes.hpp"
#include "lib/lecture_json.hpp"
#include "twitch/helix.hpp"
#include "twitch/parametres.hpp"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(ParametresTwitch, ValeursParDefautEtSurcharges) {
    unsetenv("QIV_TWITCH_OAUTH_BASE");
    unsetenv("QIV_TWITCH_HELIX_BASE");
    unsetenv("QIV_TWITCH_CLIENT_ID");
    auto parametres = twitch::parametres_twitch();
    EXPECT_EQ(parametres.base_oauth, "https://id.twitch.tv/oauth2");
    EXPECT_EQ(parametres.base_helix, "https://api.twitch.tv/helix");

    setenv("QIV_TWITCH_OAUTH_BASE", "http://127.0.0.1:8080/oauth2/", 1);
    setenv("QIV_TWITCH_HELIX_BASE", "http://evil.example/helix", 1);  // in clear toward another host: refused
    setenv("QIV_TWITCH_CLIENT_ID", "abc\r\nX: y", 1);
    parametres = twitch::parametres_twitch();
    EXPECT_EQ(parametres.base_oauth, "http://127.0.0.1:8080/oauth2");
    EXPECT_EQ(parametres.base_helix, "https://api.twitch.tv/helix");
    EXPECT_EQ(parametres.client_id, "");  // none is built in
    setenv("QIV_TWITCH_CLIENT_ID", "abcdefghij0123456789abcdefghij", 1);
    EXPECT_EQ(twitch::parametres_twitch().client_id, "abcdefghij0123456789abcdefghij");
    unsetenv("QIV_TWITCH_OAUTH_BASE");
    unsetenv("QIV_TWITCH_HELIX_BASE");
    unsetenv("QIV_TWITCH_CLIENT_ID");
}

TEST(ParametresTwitch, BasesAcceptees) {
    struct Cas { std::string_view valeur; std::optional<std::string_view> attendu; };
    const Cas cas[] = {
        {"https://miroir.example/helix", "https://miroir.example/helix"},
        {"https://miroir.example:8443/helix//", "https://miroir.example:8443/helix"},
        {"http://localhost:1234/helix", "http://localhost:1234/helix"},
        {"http://127.0.0.2/oauth2", "http://127.0.0.2/oauth2"},
        {"http://[::1]:99/helix", "http://[::1]:99/helix"},
        {"http://127.0.0.1.evil.example/helix", std::nullopt},
        {"http://localhost.evil.example/helix", std::nullopt},
        {"http://10.0.0.1/helix", std::nullopt},
        {"https://user@host/helix", std::nullopt},
        {"https://host/helix?x=1", std::nullopt},
        {"https://host/he lix", std::nullopt},
        {"ftp://host/helix", std::nullopt},
        {"https://", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
    };
    for (const auto& c : cas) {
        const auto base = twitch::base_acceptable(c.valeur);
        EXPECT_EQ(base.has_value(), c.attendu.has_value()) << c.valeur;
        if (base && c.attendu) {
            EXPECT_EQ(*base, *c.attendu);
        }
    }
}

TEST(ScopesTwitch, TexteDesTreizeScopes) {
    const std::string texte = twitch::texte_scopes();
    EXPECT_EQ(texte.size(), 272u);
    EXPECT_TRUE(texte.starts_with("channel:manage:broadcast user:read:email chat:read chat:edit "));
    EXPECT_TRUE(texte.ends_with(" channel:read:subscriptions bits:read"));
    EXPECT_EQ(std::ranges::count(texte, ' '), 12);
}

TEST(ScopesTwitch, ScopesManquants) {
    const std::vector<std::string> tous(twitch::scopes_requis.begin(), twitch::scopes_requis.end());
    std::vector<std::string> sauf_deux;
    for (const auto& s : tous) {
        if (s != "bits:read" && s != "chat:read") sauf_deux.push_back(s);
    }
    std::vector<std::string> tous_et_plus = tous;
    tous_et_plus.insert(tous_et_plus.begin(), "whispers:read");
    struct Cas { std::vector<std::string> scopes; std::vector<std::string> attendu; };
    const Cas cas[] = {
        {{}, tous},
        {{"bits:read", "chat:read", "chat:read"}, sauf_deux},
        {{"Chat:read", "chat:read ", " chat:read", "chat:*", "chat"}, tous},
        {tous_et_plus, {}},
        {{"chat:edit"}, [&] {
             auto v = tous;
             std::erase(v, "chat:edit");
             return v;
         }()},
    };
    for (const auto& c : cas) EXPECT_EQ(twitch::scopes_manquants(c.scopes), c.attendu);
}

TEST(EnteteAutorisation, OctetsRefusesEtAcceptes) {
    EXPECT_EQ(twitch::entete_autorisation("Bearer", "abc").value(), "Bearer abc");
    EXPECT_EQ(twitch::entete_autorisation("OAuth", "").value(), "OAuth ");
    EXPECT_EQ(twitch::entete_autorisation("Bearer", "a\tb").value(), "Bearer a\tb");
    EXPECT_EQ(twitch::entete_autorisation("Bearer", "jéton\xff").value(), "Bearer jéton\xff");
    for (int octet = 0; octet < 32; ++octet) {
        if (octet == '\t') continue;
        const std::string token = std::string("a") + static_cast<char>(octet) + "b";
        const auto valeur = twitch::entete_autorisation("Bearer", token);
        ASSERT_FALSE(valeur.has_value()) << octet;
        EXPECT_EQ(valeur.error(), "Header Authorization invalide : failed to parse header value");
    }
    EXPECT_FALSE(twitch::entete_autorisation("Bearer", "a\x7f").has_value());
}

TEST(LectureHelix, EntreesEtFautes) {
    using lecture_json::lire_enregistrement;
    struct Cas { std::string_view entree; const lecture_json::Schema& schema; std::string_view attendu; };
    const Cas cas[] = {
        {R"({"user_id":"1","user_login":"a","user_name":"A","followed_at":"t","extra":5})", twitch::Follower,
         R"({"user_id":"1","user_login":"a","user_name":"A","followed_at":"t"})"},
        {R"(["1","a","A","t"])", twitch::Follower, R"({"user_id":"1","user_login":"a","user_name":"A","followed_at":"t"})"},
        {R"({"user_id":"1","user_login":"a","user_name":"A"})", twitch::Follower, "missing field `followed_at`"},
        {R"(["1","a","A"])", twitch::Follower, "invalid length 3, expected struct Follower with 4 elements"},
        {R"("x")", twitch::Follower, "invalid type: string \"x\", expected struct Follower"},
        {"null", twitch::Follower, "invalid type: null, expected struct Follower"},
        {"true", twitch::Follower, "invalid type: boolean `true`, expected struct Follower"},
        {R"({"user_id":"1","user_login":"a","user_name":"A","rank":1,"score":2.5})", twitch::EntreeBitsLeaderboard,
         "invalid type: floating point `2.5`, expected i64"},
        {R"({"user_id":"1","user_login":"a","user_name":"A","rank":1,"score":9223372036854775808})",
         twitch::EntreeBitsLeaderboard, "invalid value: integer `9223372036854775808`, expected i64"},
        {R"({"user_id":"1","user_login":"a","user_name":"A","rank":-1,"score":-9223372036854775808})",
         twitch::EntreeBitsLeaderboard,
         R"({"user_id":"1","user_login":"a","user_name":"A","rank":-1,"score":-9223372036854775808})"},
        {R"({"id":"c","url":"u","title":"t","duration":30,"thumbnail_url":"th","created_at":"d"})", twitch::ClipTwitch,
         R"({"id":"c","url":"u","title":"t","duration":30.0,"thumbnail_url":"th","created_at":"d"})"},
        {R"({"id":"c","url":"u","title":"t","duration":"30","thumbnail_url":"th","created_at":"d"})", twitch::ClipTwitch,
         "invalid type: string \"30\", expected f64"},
        {R"({"user_id":"1","user_login":"a","user_name":"A","reason":null,"expires_at":""})", twitch::UtilisateurBanni,
         R"({"user_id":"1","user_login":"a","user_name":"A","expires_at":""})"},
        {R"({"user_login":"a","user_name":"A","user_id":"1"})", twitch::Vip, R"({"user_id":"1","user_login":"a","user_name":"A"})"},
        {"5", twitch::Moderateur, "invalid type: integer `5`, expected struct Moderateur"},
        {R"({"broadcaster_id":"b","broadcaster_login":"bl","broadcaster_name":"bn","game_id":"g","game_name":"gn",
            "title":"t","broadcaster_language":"fr","tags":["a",1]})", twitch_config::ChannelInfo,
         "invalid type: integer `1`, expected a string"},
        {R"({"broadcaster_id":"b","broadcaster_login":"bl","broadcaster_name":"bn","game_id":"g","game_name":"gn",
            "title":"t","broadcaster_language":"fr"})", twitch_config::ChannelInfo, "missing field `tags`"},
        {R"({"broadcaster_id":"b","broadcaster_login":"bl","broadcaster_name":"bn","is_gift":"non","plan_name":"p",
            "tier":"1000","user_id":"u","user_login":"ul","user_name":"un"})", twitch::Subscription,
         "invalid type: string \"non\", expected a boolean"},
    };
    for (const auto& c : cas) {
        const auto lu = lire_enregistrement(Json::parse(c.entree), c.schema);
        EXPECT_EQ(lu.has_value() ? lu->dump() : lu.error(), c.attendu) << c.entree;
    }
    EXPECT_THAT(lecture_json::lire_liste(Json(nullptr), twitch::Follower).error(), HasSubstr("invalid type: null, expected a sequence"));
    EXPECT_THAT(lecture_json::lire_liste(Json::object(), twitch::Follower).error(), HasSubstr("invalid type: map"));
}

TEST(LectureHelix, DonneesCurseurEtTaillesDePage) {
    struct Cas { std::string_view corps; std::string_view donnees; std::optional<std::string> curseur; };
    const Cas cas[] = {
        {R"({"data":[1],"pagination":{"cursor":"abc"}})", "[1]", "abc"},
        {R"({"data":null,"pagination":{"cursor":""}})", "null", ""},
        {R"({"pagination":{}})", "[]", std::nullopt},
        {R"({"pagination":{"cursor":5}})", "[]", std::nullopt},
        {R"({"pagination":"abc"})", "[]", std::nullopt},
        {R"([{"data":[1]}])", "[]", std::nullopt},
    };
    for (const auto& c : cas) {
        const Json corps = Json::parse(c.corps);
        EXPECT_EQ(twitch::donnees_liste(corps).dump(), c.donnees) << c.corps;
        EXPECT_EQ(twitch::curseur_pagination(corps), c.curseur) << c.corps;
    }
    struct Taille { std::optional<std::int64_t> demandee; std::int64_t attendue; };
    const Taille tailles[] = {{std::nullopt, 100}, {0, 1}, {-5, 1}, {1, 1}, {100, 100}, {250, 100},
                              {std::numeric_limits<std::int64_t>::min(), 1}, {std::numeric_limits<std::int64_t>::max(), 100}};
    for (const auto& t : tailles) EXPECT_EQ(twitch::taille_page(t.demandee, 100), t.attendue);
    EXPECT_EQ(twitch::taille_page(std::nullopt, 20), 20);
}

TEST(LectureHelix, SommeDesScoresBornee) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    const auto entrees = [](std::initializer_list<std::int64_t> scores) {
        Json liste = Json::array();
        for (const auto s : scores) liste.push_back(Json{{"score", s}});
        return liste;
    };
    EXPECT_EQ(twitch::somme_scores(Json::array()), 0);
    EXPECT_EQ(twitch::somme_scores(entrees({500, 120})), 620);
    EXPECT_EQ(twitch::somme_scores(entrees({max, 1})), max);
    EXPECT_EQ(twitch::somme_scores(entrees({max, max, -5})), max);
    EXPECT_EQ(twitch::somme_scores(entrees({min, -1})), min);
    EXPECT_EQ(twitch::somme_scores(entrees({max - 1, 1})), max);
}

TEST(CommandesTwitch, EnregistrementConformeAuContrat) {
    // Every command of the two features has its body (the compiler checked each against its declaration).
    aides::BancCommandes banc;
    twitch::enregistrer_commandes(banc.registre);
    twitch_config::enregistrer_commandes(banc.registre);
    for (const auto nom : {"twitch_demarrer_device_flow", "twitch_poller_token", "twitch_valider_token",
                           "twitch_refresh_token", "twitch_revoquer_token", "twitch_scopes_manquants",
                           "twitch_get_channel_info", "twitch_modify_channel_info", "twitch_get_stream_info",
                           "twitch_search_categories", "twitch_get_user_info", "twitch_get_avatars",
                           "twitch_get_followers", "twitch_get_subscriptions", "twitch_get_bits_leaderboard",
                           "twitch_get_clips", "twitch_bannir_utilisateur", "twitch_debannir_utilisateur",
                           "twitch_ajouter_vip", "twitch_retirer_vip", "twitch_ajouter_moderateur",
                           "twitch_retirer_moderateur", "twitch_get_bannis", "twitch_get_vips",
                           "twitch_get_moderateurs"}) {
        EXPECT_TRUE(banc.registre.est_enregistree(nom)) << nom;
    }
    // The scope check goes through the dispatcher like the page calls it.
    const auto reponse = banc.appeler_json("twitch_scopes_manquants", R"({"scopesToken":["bits:read"]})");
    ASSERT_TRUE(reponse && reponse->has_value());
    EXPECT_EQ((*reponse)->size(), 12u);
    const auto refus = banc.appeler_json("twitch_scopes_manquants", R"({"scopesToken":null})");
    ASSERT_TRUE(refus.has_value());
    EXPECT_FALSE(refus->has_value());
}
