// CTest labels: tsan
// Channel settings, live status and category search against the loopback fake of Helix.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/twitch/banc_twitch.hpp"

using aides::BancTwitch;
using aides::repondre;
using aides::valeur_ou_erreur;
using aides::ReponseFactice;
using aides::RequeteFactice;
using aides::TwitchFactice;

namespace {

const std::string token(TwitchFactice::token_initial);
const std::string chaine(TwitchFactice::broadcaster_id);

}  // namespace

TEST(ChaineTwitch, LireEtModifierLaChaine) {
    BancTwitch banc;
    const Json chaine_seule{{"accessToken", token}, {"broadcasterId", chaine}};
    const auto info = banc.appeler("twitch_get_channel_info", chaine_seule);
    ASSERT_TRUE(info.has_value()) << info.error();
    EXPECT_EQ(info->dump(),
              R"({"broadcaster_id":"424242","broadcaster_login":"streameuse","broadcaster_name":"Streameuse","game_id":"509658",)"
              R"("game_name":"Just Chatting","title":"Titre initial","broadcaster_language":"fr","tags":["Français"]})");
    EXPECT_EQ(banc.twitch().requetes().back().cible, "/helix/channels?broadcaster_id=424242");

    const auto modification = banc.appeler(
        "twitch_modify_channel_info",
        Json{{"accessToken", token}, {"broadcasterId", chaine}, {"titre", "Nouveau « titre »"}, {"gameId", ""},
             {"langue", ""}, {"tags", Json::array()}});
    EXPECT_EQ(modification.value(), Json(nullptr));
    const auto envoi = banc.twitch().requetes().back();
    EXPECT_EQ(envoi.methode, "PATCH");
    EXPECT_EQ(envoi.cible, "/helix/channels?broadcaster_id=424242");
    EXPECT_EQ(envoi.corps, R"({"broadcaster_language":"","game_id":"","tags":[],"title":"Nouveau « titre »"})");
    EXPECT_EQ(envoi.entete("content-type"), "application/json");
    // The page reads the channel back itself.
    EXPECT_EQ(banc.appeler("twitch_get_channel_info", chaine_seule).value()["title"], "Nouveau « titre »");

    banc.appeler("twitch_modify_channel_info",
                 Json{{"accessToken", token}, {"broadcasterId", chaine}, {"titre", "t"}, {"gameId", "27471"},
                      {"langue", "en"}, {"tags", {"b", "a"}}});
    EXPECT_EQ(banc.twitch().requetes().back().corps, R"({"broadcaster_language":"en","game_id":"27471","tags":["b","a"],"title":"t"})");

    struct Reponse { std::string corps; std::string attendu; };
    const std::string entree =
        R"("broadcaster_id":"b","broadcaster_login":"bl","broadcaster_name":"bn","game_id":"g","game_name":"gn","title":"t","broadcaster_language":"fr")";
    const Reponse reponses[] = {
        {R"({"data":[]})", "Aucune donnée chaîne trouvée"},
        {"{}", "Aucune donnée chaîne trouvée"},
        {R"({"data":{}})", "Aucune donnée chaîne trouvée"},
        {"{\"data\":[{" + entree + "}]}", "Désérialisation channel info : missing field `tags`"},
        {"{\"data\":[{" + entree + ",\"tags\":[],\"delay\":0}, {\"autre\":1}]}",
         R"({"broadcaster_id":"b","broadcaster_login":"bl","broadcaster_name":"bn","game_id":"g","game_name":"gn","title":"t","broadcaster_language":"fr","tags":[]})"},
        {"{\"data\":[{" + entree + ",\"tags\":null}]}", "Désérialisation channel info : invalid type: null, expected a sequence"},
        {"{\"data\":", "Réponse channel info invalide : parse error at line 1, column 9"},
    };
    for (const auto& r : reponses) {
        banc.twitch().intercepter([corps = r.corps](const RequeteFactice&) { return repondre(200, corps); });
        EXPECT_THAT(valeur_ou_erreur(banc.appeler("twitch_get_channel_info", chaine_seule)), testing::StartsWith(r.attendu)) << r.corps;
    }
    // The body is decoded by the charset its Content-Type names.
    banc.twitch().intercepter([entree](const RequeteFactice&) {
        return std::optional<ReponseFactice>(
            ReponseFactice{200, "{\"data\":[{" + entree + ",\"tags\":[\"Fran\xE7" "ais\"]}]}",
                           {{"Content-Type", "application/json; charset=windows-1252"}}});
    });
    EXPECT_EQ(banc.appeler("twitch_get_channel_info", chaine_seule).value()["tags"][0], "Français");
}

TEST(ChaineTwitch, EtatDuDirect) {
    BancTwitch banc;
    const Json chaine_seule{{"accessToken", token}, {"broadcasterId", chaine}};
    EXPECT_EQ(banc.appeler("twitch_get_stream_info", chaine_seule).value(), Json(nullptr));
    EXPECT_EQ(banc.twitch().requetes().back().cible, "/helix/streams?user_id=424242");

    const auto flux = [](std::string_view spectateurs) {
        return fmt::format(R"({{"id":"s","user_id":"u","user_login":"ul","user_name":"un","game_id":"g","game_name":"gn",)"
                           R"("type":"live","title":"t","viewer_count":{},"started_at":"2025","language":"fr","tags":["x"]}})",
                           spectateurs);
    };
    struct Reponse { std::string corps; std::string attendu; };
    const Reponse reponses[] = {
        {"{\"data\":[" + flux("12") + "," + flux("99") + "]}",
         R"({"id":"s","user_id":"u","user_login":"ul","user_name":"un","game_id":"g","game_name":"gn","type":"live",)"
         R"("title":"t","viewer_count":12,"started_at":"2025","language":"fr"})"},
        {"{\"data\":[" + flux("-3") + "]}", "\"viewer_count\":-3"},
        {"{\"data\":[" + flux("12.0") + "]}", "Désérialisation stream info : invalid type: floating point `12.0`, expected i64"},
        {"{\"data\":[" + flux("9223372036854775808") + "]}", "Désérialisation stream info : invalid value: integer"},
        {"{}", "null"},
        {R"({"data":"x"})", "null"},
        {"nope", "Réponse stream info invalide : "},
    };
    for (const auto& r : reponses) {
        banc.twitch().intercepter([corps = r.corps](const RequeteFactice&) { return repondre(200, corps); });
        EXPECT_THAT(valeur_ou_erreur(banc.appeler("twitch_get_stream_info", chaine_seule)), testing::HasSubstr(r.attendu)) << r.corps;
    }
}

TEST(ChaineTwitch, RechercheDeCategories) {
    BancTwitch banc;
    for (const std::string vide : {"", "   ", " \t\n", "\u3000\u00a0"}) {
        EXPECT_EQ(banc.appeler("twitch_search_categories", Json{{"accessToken", token}, {"query", vide}}).value(), Json::array());
    }
    // A token that could not form a header does not matter when nothing is sent.
    EXPECT_EQ(banc.appeler("twitch_search_categories", Json{{"accessToken", "a\nb"}, {"query", " "}}).value(), Json::array());
    EXPECT_TRUE(banc.twitch().requetes().empty());

    const auto categories = banc.appeler("twitch_search_categories", Json{{"accessToken", token}, {"query", "Cel"}});
    ASSERT_TRUE(categories.has_value()) << categories.error();
    EXPECT_EQ(categories->dump(),
              R"([{"id":"110758","name":"Celeste","box_art_url":")" + banc.twitch().adresse_image("jaquette") + R"(?taille={width}x{height}"}])");
    banc.appeler("twitch_search_categories", Json{{"accessToken", token}, {"query", " zelda "}});
    EXPECT_EQ(banc.twitch().requetes().back().cible, "/helix/search/categories?query=+zelda+&first=20");

    struct Reponse { std::string corps; std::string attendu; };
    const Reponse reponses[] = {
        {"{}", "[]"},
        {R"({"data":[]})", "[]"},
        {R"({"data":null})", "Désérialisation catégories : invalid type: null, expected a sequence"},
        {R"({"data":[{"id":"1","name":"n"}]})", "Désérialisation catégories : missing field `box_art_url`"},
    };
    for (const auto& r : reponses) {
        banc.twitch().intercepter([corps = r.corps](const RequeteFactice&) { return repondre(200, corps); });
        EXPECT_EQ(valeur_ou_erreur(banc.appeler("twitch_search_categories", Json{{"accessToken", token}, {"query", "x"}})), r.attendu);
    }
}
