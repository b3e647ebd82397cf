// CTest labels: tsan
// Users, avatars, followers, subscriptions, bits, clips and moderation against the loopback fake.
#include <atomic>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/twitch/banc_twitch.hpp"

using aides::BancTwitch;
using aides::erreur;
using aides::repondre;
using aides::valeur_ou_erreur;
using aides::ReponseFactice;
using aides::RequeteFactice;
using aides::TwitchFactice;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

const std::string token(TwitchFactice::token_initial);
const std::string chaine(TwitchFactice::broadcaster_id);

// The decoded value of `cle` in the last request's query.
std::optional<std::string> dernier_parametre(BancTwitch& banc, std::string_view cle) {
    return aides::valeur_requete(aides::paires_requete(banc.twitch().requetes().back().cible), cle);
}

}  // namespace

TEST(UtilisateursTwitch, InfosDUnUtilisateur) {
    BancTwitch banc;
    const auto infos = banc.appeler("twitch_get_user_info", Json{{"accessToken", token}, {"login", "streameuse"}});
    ASSERT_TRUE(infos.has_value()) << infos.error();
    EXPECT_EQ(infos->dump(),
              R"({"id":"424242","login":"streameuse","display_name":"Streameuse","description":"Chaîne de Streameuse",)"
              R"("profile_image_url":")" + banc.twitch().adresse_avatar("424242") + R"(","offline_image_url":"",)"
              R"("view_count":0,"created_at":"2020-02-02T20:20:20Z","broadcaster_type":"affiliate"})");
    EXPECT_EQ(banc.twitch().requetes().back().cible, "/helix/users?login=streameuse");
    EXPECT_EQ(erreur(banc.appeler("twitch_get_user_info", Json{{"accessToken", token}, {"login", "Inconnue "}})),
              "utilisateur_introuvable");
    EXPECT_EQ(banc.twitch().requetes().back().cible, "/helix/users?login=Inconnue+");

    // Filled field by field: another kind gives the empty text, or 0.
    banc.twitch().intercepter([](const RequeteFactice&) {
        return repondre(200, R"({"data":[{"id":"7","login":5,"view_count":12.0,"created_at":null},{"id":"8"}]})");
    });
    EXPECT_EQ(banc.appeler("twitch_get_user_info", Json{{"accessToken", token}, {"login", "x"}})->dump(),
              R"({"id":"7","login":"","display_name":"","description":"","profile_image_url":"","offline_image_url":"",)"
              R"("view_count":0,"created_at":"","broadcaster_type":""})");
    for (const auto corps : {"{}", R"({"data":null})", R"({"data":{}})", "[]"}) {
        banc.twitch().intercepter([corps](const RequeteFactice&) { return repondre(200, corps); });
        EXPECT_EQ(erreur(banc.appeler("twitch_get_user_info", Json{{"accessToken", token}, {"login", "x"}})),
                  "Helix /users : champ data absent")
            << corps;
    }
}

TEST(UtilisateursTwitch, AvatarsParLotsDeCentUnApresLAutre) {
    BancTwitch banc;
    EXPECT_EQ(banc.appeler("twitch_get_avatars", Json{{"accessToken", token}, {"userIds", Json::array()}}).value(),
              Json::array());
    EXPECT_TRUE(banc.twitch().requetes().empty());

    std::vector<std::string> ids;
    for (int i = 1; i <= 250; ++i) ids.push_back("f" + std::to_string(i));
    std::atomic<int> en_vol{0};
    std::atomic<int> chevauchements{0};
    banc.twitch().intercepter([&](const RequeteFactice&) -> std::optional<ReponseFactice> {
        if (++en_vol > 1) ++chevauchements;
        --en_vol;
        return std::nullopt;  // the fake answers
    });
    const auto avatars = banc.appeler("twitch_get_avatars", Json{{"accessToken", token}, {"userIds", ids}});
    ASSERT_TRUE(avatars.has_value()) << avatars.error();
    ASSERT_EQ(avatars->size(), 250u);
    EXPECT_EQ((*avatars)[0].dump(),
              R"({"user_id":"f1","avatar_url":")" + banc.twitch().adresse_avatar("f1") + R"("})");
    EXPECT_EQ((*avatars)[249]["user_id"], "f250");
    const auto requetes = banc.twitch().requetes();
    ASSERT_EQ(requetes.size(), 3u);
    const std::size_t tailles[] = {100, 100, 50};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto paires = aides::paires_requete(requetes[i].cible);
        EXPECT_EQ(paires.size(), tailles[i]);
        EXPECT_EQ(paires.front(), (std::pair<std::string, std::string>{"id", "f" + std::to_string(i * 100 + 1)}));
    }
    EXPECT_EQ(chevauchements.load(), 0);

    // The second lot refused: the error, and no third request.
    std::atomic<int> numero{0};
    banc.twitch().intercepter([&](const RequeteFactice&) -> std::optional<ReponseFactice> {
        if (++numero == 2) return ReponseFactice{429, "{}"};
        return std::nullopt;
    });
    EXPECT_EQ(erreur(banc.appeler("twitch_get_avatars", Json{{"accessToken", token}, {"userIds", ids}})), "rate_limite");
    EXPECT_EQ(banc.twitch().requetes().size(), 5u);

    // Duplicates are sent twice; entries without an id are skipped, a missing picture is empty.
    banc.twitch().intercepter([](const RequeteFactice&) {
        return repondre(200, R"({"data":[{"id":"1"},{"id":""},{"login":"x"},"texte",{"id":"2","profile_image_url":7},)"
                             R"({"id":"3","profile_image_url":"u3"}]})");
    });
    const auto lot = banc.appeler("twitch_get_avatars", Json{{"accessToken", token}, {"userIds", {"1", "1"}}});
    EXPECT_EQ(lot->dump(), R"([{"user_id":"1","avatar_url":""},{"user_id":"2","avatar_url":""},{"user_id":"3","avatar_url":"u3"}])");
    EXPECT_EQ(banc.twitch().requetes().back().cible, "/helix/users?id=1&id=1");
}

TEST(UtilisateursTwitch, PagesDeFollowers) {
    BancTwitch banc;
    banc.twitch().fixer_audience(150, 0);
    // The page's walk over every page, the way its pagination function does it.
    std::vector<std::string> vus;
    Json after = nullptr;
    for (int page = 0; page < 5; ++page) {
        const auto reponse = banc.appeler("twitch_get_followers",
                                          Json{{"accessToken", token}, {"broadcasterId", chaine}, {"first", 100}, {"after", after}});
        ASSERT_TRUE(reponse.has_value()) << reponse.error();
        EXPECT_EQ((*reponse)["total"], 150);
        for (const auto& f : (*reponse)["data"]) vus.push_back(f["user_id"]);
        if (!reponse->contains("pagination_cursor")) break;
        after = (*reponse)["pagination_cursor"];
    }
    ASSERT_EQ(vus.size(), 150u);
    EXPECT_EQ(vus.front(), "f1");
    EXPECT_EQ(vus.back(), "f150");
    EXPECT_EQ(banc.twitch().requetes().size(), 2u);
    EXPECT_EQ(banc.twitch().requetes().back().cible, "/helix/channels/followers?broadcaster_id=424242&first=100&after=curseur-100");

    struct Cas { Json first; std::string attendu; };
    const Cas tailles[] = {{0, "1"}, {-5, "1"}, {1, "1"}, {100, "100"}, {250, "100"}, {nullptr, "100"}};
    for (const auto& t : tailles) {
        banc.appeler("twitch_get_followers", Json{{"accessToken", token}, {"broadcasterId", chaine}, {"first", t.first}});
        EXPECT_EQ(dernier_parametre(banc, "first"), t.attendu) << t.first;
        EXPECT_EQ(dernier_parametre(banc, "after"), std::nullopt);
    }
    banc.appeler("twitch_get_followers", Json{{"accessToken", token}, {"broadcasterId", chaine}, {"after", ""}});
    EXPECT_EQ(banc.twitch().requetes().back().cible, "/helix/channels/followers?broadcaster_id=424242&first=100&after=");
    // A fraction is refused by the dispatcher before anything is sent.
    const auto avant = banc.twitch().requetes().size();
    EXPECT_FALSE(banc.appeler("twitch_get_followers", Json{{"accessToken", token}, {"broadcasterId", chaine}, {"first", 1.5}})
                     .has_value());
    EXPECT_EQ(banc.twitch().requetes().size(), avant);

    struct Reponse { std::string corps; std::string attendu; };
    const Reponse reponses[] = {
        {R"({"total":3,"pagination":{}})", R"({"total":3,"data":[]})"},
        {R"({"total":2.5,"data":[],"pagination":{"cursor":""}})", R"({"total":0,"data":[],"pagination_cursor":""})"},
        {R"({"total":"3","data":[{"user_id":"1","user_login":"a","user_name":"A","followed_at":"t","x":1}]})",
         R"({"total":0,"data":[{"user_id":"1","user_login":"a","user_name":"A","followed_at":"t"}]})"},
        {R"({"total":3,"data":null})", "Désérialisation followers : invalid type: null, expected a sequence"},
        {R"({"data":[{"user_id":"1","user_login":"a","user_name":"A"}]})", "Désérialisation followers : missing field `followed_at`"},
    };
    for (const auto& r : reponses) {
        banc.twitch().intercepter([corps = r.corps](const RequeteFactice&) { return repondre(200, corps); });
        const auto page = banc.appeler("twitch_get_followers", Json{{"accessToken", token}, {"broadcasterId", chaine}});
        EXPECT_EQ(valeur_ou_erreur(page), r.attendu) << r.corps;
    }
}

TEST(AbonnementsTwitch, PagesDAbonnements) {
    BancTwitch banc;
    banc.twitch().fixer_audience(0, 120);
    const auto premiere = banc.appeler("twitch_get_subscriptions", Json{{"accessToken", token}, {"broadcasterId", chaine}});
    ASSERT_TRUE(premiere.has_value()) << premiere.error();
    std::vector<std::string> cles;
    for (const auto& [cle, valeur] : premiere->items()) cles.push_back(cle);
    EXPECT_THAT(cles, ElementsAre("total", "points", "data", "pagination_cursor"));
    EXPECT_EQ((*premiere)["total"], 120);
    EXPECT_EQ((*premiere)["points"], 120);
    EXPECT_EQ((*premiere)["data"].size(), 100u);
    // Gifter keys as Twitch sends them, empty texts included.
    EXPECT_EQ((*premiere)["data"][0].dump(),
              R"({"broadcaster_id":"424242","broadcaster_login":"streameuse","broadcaster_name":"Streameuse","gifter_id":"",)"
              R"("gifter_login":"","gifter_name":"","is_gift":false,"plan_name":"Abonnement","tier":"1000","user_id":"s1",)"
              R"("user_login":"abonne1","user_name":"Abonne1"})");
    EXPECT_EQ((*premiere)["data"][2]["gifter_id"], "f1");
    const auto seconde = banc.appeler("twitch_get_subscriptions", Json{{"accessToken", token}, {"broadcasterId", chaine},
                                                                       {"first", 100}, {"after", (*premiere)["pagination_cursor"]}});
    ASSERT_TRUE(seconde.has_value()) << seconde.error();
    EXPECT_EQ((*seconde)["data"].size(), 20u);
    EXPECT_FALSE(seconde->contains("pagination_cursor"));
    EXPECT_EQ(banc.twitch().requetes().back().cible, "/helix/subscriptions?broadcaster_id=424242&first=100&after=curseur-100");

    struct Reponse { std::string corps; std::string attendu; };
    const std::string abonnement =
        R"("broadcaster_id":"b","broadcaster_login":"bl","broadcaster_name":"bn","is_gift":true,"plan_name":"p","tier":"2000","user_id":"u","user_login":"ul","user_name":"un")";
    const Reponse reponses[] = {
        {R"({"total":42,"points":57,"data":[]})", R"({"total":42,"points":57,"data":[]})"},
        {R"({"total":"42","points":1.5,"data":[],"pagination":{"cursor":"abc"}})", R"({"total":0,"points":0,"data":[],"pagination_cursor":"abc"})"},
        {R"({"total":-2,"points":99999999999999999999})", R"({"total":-2,"points":0,"data":[]})"},
        {R"({"data":[{"gifter_id":null,)" + abonnement + "}]}",
         R"({"total":0,"points":0,"data":[{"broadcaster_id":"b","broadcaster_login":"bl","broadcaster_name":"bn","is_gift":true,"plan_name":"p","tier":"2000","user_id":"u","user_login":"ul","user_name":"un"}]})"},
        {R"({"data":[{"gifter_id":"",)" + abonnement + "}]}",
         R"({"total":0,"points":0,"data":[{"broadcaster_id":"b","broadcaster_login":"bl","broadcaster_name":"bn","gifter_id":"","is_gift":true,"plan_name":"p","tier":"2000","user_id":"u","user_login":"ul","user_name":"un"}]})"},
        {R"({"data":[{"is_gift":"true"}]})", "Désérialisation subscriptions : invalid type: string \"true\", expected a boolean"},
    };
    for (const auto& r : reponses) {
        banc.twitch().intercepter([corps = r.corps](const RequeteFactice&) { return repondre(200, corps); });
        const auto page = banc.appeler("twitch_get_subscriptions", Json{{"accessToken", token}, {"broadcasterId", chaine}});
        EXPECT_EQ(valeur_ou_erreur(page), r.attendu) << r.corps;
    }
}

TEST(AbonnementsTwitch, ClassementDesBits) {
    BancTwitch banc;
    const auto classement = banc.appeler("twitch_get_bits_leaderboard", Json{{"accessToken", token}});
    ASSERT_TRUE(classement.has_value()) << classement.error();
    EXPECT_EQ((*classement)["total_bits"], 627);
    EXPECT_EQ((*classement)["data"].size(), 3u);
    EXPECT_EQ((*classement)["data"][0].dump(), R"({"user_id":"f1","user_login":"follower1","user_name":"Follower1","rank":1,"score":500})");
    EXPECT_TRUE(classement->contains("pagination_cursor"));
    EXPECT_EQ((*classement)["pagination_cursor"], nullptr);
    EXPECT_EQ(banc.twitch().requetes().back().cible, "/helix/bits/leaderboard?period=all&count=100");

    struct Cas { Json arguments; std::string cible; };
    const Cas cas[] = {
        {{{"period", "week"}, {"count", 0}, {"after", "c"}}, "/helix/bits/leaderboard?period=week&count=1&after=c"},
        {{{"period", ""}, {"count", 250}, {"after", ""}}, "/helix/bits/leaderboard?period=&count=100&after="},
        {{{"period", nullptr}, {"count", -5}, {"after", nullptr}}, "/helix/bits/leaderboard?period=all&count=1"},
    };
    for (const auto& c : cas) {
        Json arguments = c.arguments;
        arguments["accessToken"] = token;
        banc.appeler("twitch_get_bits_leaderboard", arguments);
        EXPECT_EQ(banc.twitch().requetes().back().cible, c.cible);
    }

    struct Reponse { std::string corps; std::string attendu; };
    const auto entree = [](std::string_view score) {
        return fmt::format(R"({{"user_id":"1","user_login":"a","user_name":"A","rank":1,"score":{}}})", score);
    };
    const Reponse reponses[] = {
        {R"({"data":[)" + entree("500") + "," + entree("120") + R"(],"total":99,"pagination":{"cursor":"x"}})",
         R"({"total_bits":620,"data":[{"user_id":"1","user_login":"a","user_name":"A","rank":1,"score":500},)"
         R"({"user_id":"1","user_login":"a","user_name":"A","rank":1,"score":120}],"pagination_cursor":"x"})"},
        {"{}", R"({"total_bits":0,"data":[],"pagination_cursor":null})"},
        // A sum beyond the 64-bit range is held at its bound.
        {R"({"data":[)" + entree("9223372036854775807") + "," + entree("1") + "]}", "9223372036854775807"},
        {R"({"data":[)" + entree("-9223372036854775808") + "," + entree("-1") + "]}", "-9223372036854775808"},
        {R"({"data":null})", "Désérialisation bits leaderboard : invalid type: null, expected a sequence"},
        {R"({"data":[)" + entree("1.5") + "]}", "Désérialisation bits leaderboard : invalid type: floating point `1.5`, expected i64"},
        {R"({"data":[{"user_id":"1","user_login":"a","user_name":"A","score":1}]})", "Désérialisation bits leaderboard : missing field `rank`"},
    };
    for (const auto& r : reponses) {
        banc.twitch().intercepter([corps = r.corps](const RequeteFactice&) { return repondre(200, corps); });
        const auto resultat = banc.appeler("twitch_get_bits_leaderboard", Json{{"accessToken", token}});
        std::string texte = valeur_ou_erreur(resultat);
        if (resultat.has_value() && r.attendu.find('{') == std::string::npos) texte = (*resultat)["total_bits"].dump();
        EXPECT_EQ(texte, r.attendu) << r.corps;
    }
}

TEST(ClipsTwitch, UnePageDeClips) {
    BancTwitch banc;
    const auto clips = banc.appeler("twitch_get_clips", Json{{"accessToken", token}, {"broadcasterId", chaine}, {"first", 2}});
    ASSERT_TRUE(clips.has_value()) << clips.error();
    const std::string vignette = banc.twitch().adresse_image("vignette-clip");
    EXPECT_EQ(clips->dump(),
              R"([{"id":"ClipSlug1","url":"https://clips.twitch.tv/ClipSlug1","title":"Clip 1","duration":30.0,)"
              R"("thumbnail_url":")" + vignette + R"(?clip=ClipSlug1","created_at":"2025-03-03T03:03:03Z"},)"
              R"({"id":"ClipSlug2","url":"https://clips.twitch.tv/ClipSlug2","title":"Clip 2","duration":29.5,)"
              R"("thumbnail_url":")" + vignette + R"(?clip=ClipSlug2","created_at":"2025-03-03T03:03:03Z"}])");
    EXPECT_EQ(banc.twitch().requetes().size(), 1u) << "the cursor is not followed";
    struct Cas { Json first; std::string attendu; };
    const Cas tailles[] = {{nullptr, "20"}, {0, "1"}, {-3, "1"}, {250, "100"}, {100, "100"}};
    for (const auto& t : tailles) {
        banc.appeler("twitch_get_clips", Json{{"accessToken", token}, {"broadcasterId", chaine}, {"first", t.first}});
        EXPECT_EQ(banc.twitch().requetes().back().cible, "/helix/clips?broadcaster_id=424242&first=" + t.attendu);
    }
    banc.appeler("twitch_get_clips", Json{{"accessToken", token}, {"broadcasterId", ""}});
    EXPECT_EQ(banc.twitch().requetes().back().cible, "/helix/clips?broadcaster_id=&first=20");

    struct Reponse { std::string corps; std::string attendu; };
    const Reponse reponses[] = {
        {R"({"data":[]})", "[]"},
        {R"({"pagination":{"cursor":"c"}})", "[]"},
        {"[1,2]", "[]"},
        {R"({"data":null})", "Désérialisation clips : invalid type: null, expected a sequence"},
        {R"({"data":[{"id":"a","url":"u","title":"t","duration":"30","thumbnail_url":"th","created_at":"c"}]})",
         "Désérialisation clips : invalid type: string \"30\", expected f64"},
        {R"({"data":[{"id":"a","url":"u","title":"t","duration":30,"created_at":"c"}]})",
         "Désérialisation clips : missing field `thumbnail_url`"},
        {R"({"data":[["a","u","t",12,"th","c"]]})",
         R"([{"id":"a","url":"u","title":"t","duration":12.0,"thumbnail_url":"th","created_at":"c"}])"},
        {R"({"data":[["a","u","t",12,"th"]]})", "Désérialisation clips : invalid length 5, expected struct ClipTwitch with 6 elements"},
    };
    for (const auto& r : reponses) {
        banc.twitch().intercepter([corps = r.corps](const RequeteFactice&) { return repondre(200, corps); });
        const auto resultat = banc.appeler("twitch_get_clips", Json{{"accessToken", token}, {"broadcasterId", chaine}});
        EXPECT_EQ(valeur_ou_erreur(resultat), r.attendu) << r.corps;
    }
}

TEST(ModerationTwitch, BannirPuisDebannir) {
    BancTwitch banc;
    const Json base{{"accessToken", token}, {"broadcasterId", chaine}, {"moderatorId", chaine}};
    struct Cas { std::string user; Json duree; std::string raison; std::string corps; };
    const Cas cas[] = {
        {"91", 600, "spam", R"({"data":{"duration":600,"reason":"spam","user_id":"91"}})"},
        {"92", nullptr, "", R"({"data":{"reason":"","user_id":"92"}})"},
        {"93", 0, "r", R"({"data":{"duration":0,"reason":"r","user_id":"93"}})"},
    };
    for (const auto& c : cas) {
        Json arguments = base;
        arguments["userId"] = c.user;
        arguments["reason"] = c.raison;
        if (!c.duree.is_null()) arguments["duration"] = c.duree;
        EXPECT_EQ(banc.appeler("twitch_bannir_utilisateur", arguments).value(), Json(nullptr));
        const auto r = banc.twitch().requetes().back();
        EXPECT_EQ(r.cible, "/helix/moderation/bans?broadcaster_id=424242&moderator_id=424242");
        EXPECT_EQ(r.corps, c.corps);
        EXPECT_EQ(r.entete("content-type"), "application/json");
    }
    // A ban without "duration" and one with null send the same permanent ban.
    Json sans_duree = base;
    sans_duree["userId"] = "94";
    sans_duree["reason"] = "x";
    sans_duree["duration"] = nullptr;
    banc.appeler("twitch_bannir_utilisateur", sans_duree);
    EXPECT_EQ(banc.twitch().requetes().back().corps, R"({"data":{"reason":"x","user_id":"94"}})");
    // Twitch's refusal comes back with its body.
    EXPECT_EQ(erreur(banc.appeler("twitch_bannir_utilisateur", sans_duree)),
              R"(Ban User 400 Bad Request : {"error":"Bad Request","status":400,"message":"The user specified in the user_id field is already banned."})");
    // A reason that is missing, or null, is refused before anything is sent.
    const auto avant = banc.twitch().requetes().size();
    Json sans_raison = base;
    sans_raison["userId"] = "95";
    EXPECT_FALSE(banc.appeler("twitch_bannir_utilisateur", sans_raison).has_value());
    sans_raison["reason"] = nullptr;
    EXPECT_FALSE(banc.appeler("twitch_bannir_utilisateur", sans_raison).has_value());
    EXPECT_EQ(banc.twitch().requetes().size(), avant);

    const auto bannis = banc.appeler("twitch_get_bannis", Json{{"accessToken", token}, {"broadcasterId", chaine}});
    ASSERT_TRUE(bannis.has_value()) << bannis.error();
    EXPECT_EQ(bannis->size(), 4u);
    EXPECT_EQ((*bannis)[0].dump(), R"({"user_id":"91","user_login":"login91","user_name":"Nom91","reason":"spam","expires_at":""})");
    EXPECT_EQ(banc.twitch().requetes().back().cible, "/helix/moderation/banned?broadcaster_id=424242&first=100");

    Json debannir = base;
    debannir["userId"] = "91";
    EXPECT_EQ(banc.appeler("twitch_debannir_utilisateur", debannir).value(), Json(nullptr));
    const auto r = banc.twitch().requetes().back();
    EXPECT_EQ(r.methode, "DELETE");
    EXPECT_EQ(r.cible, "/helix/moderation/bans?broadcaster_id=424242&moderator_id=424242&user_id=91");
    EXPECT_EQ(r.corps, "");
    EXPECT_EQ(r.entete("content-type"), "");
    EXPECT_EQ(banc.appeler("twitch_get_bannis", Json{{"accessToken", token}, {"broadcasterId", chaine}})->size(), 3u);
}

TEST(ModerationTwitch, VipsEtModerateurs) {
    BancTwitch banc;
    const auto appeler = [&](const std::string& nom, const std::string& user) {
        return banc.appeler(nom, Json{{"accessToken", token}, {"broadcasterId", chaine}, {"userId", user}});
    };
    const auto liste = [&](const std::string& nom) {
        return banc.appeler(nom, Json{{"accessToken", token}, {"broadcasterId", chaine}}).value();
    };
    struct Groupe { std::string ajouter, retirer, lister, chemin, label; };
    const Groupe groupes[] = {
        {"twitch_ajouter_vip", "twitch_retirer_vip", "twitch_get_vips", "/helix/channels/vips", "Remove VIP"},
        {"twitch_ajouter_moderateur", "twitch_retirer_moderateur", "twitch_get_moderateurs", "/helix/moderation/moderators",
         "Remove Moderator"},
    };
    for (const auto& g : groupes) {
        EXPECT_EQ(appeler(g.ajouter, "7").value(), Json(nullptr));
        const auto ajout = banc.twitch().requetes().back();
        EXPECT_EQ(ajout.methode, "POST");
        EXPECT_EQ(ajout.cible, g.chemin + "?broadcaster_id=424242&user_id=7");
        EXPECT_EQ(ajout.corps, "");
        EXPECT_EQ(ajout.entete("content-type"), "");
        EXPECT_EQ(liste(g.lister).dump(), R"([{"user_id":"7","user_login":"login7","user_name":"Nom7"}])");
        EXPECT_EQ(banc.twitch().requetes().back().cible, g.chemin + "?broadcaster_id=424242&first=100");
        EXPECT_EQ(appeler(g.retirer, "7").value(), Json(nullptr));
        EXPECT_EQ(banc.twitch().requetes().back().methode, "DELETE");
        EXPECT_EQ(liste(g.lister), Json::array());
        EXPECT_THAT(erreur(appeler(g.retirer, "7")), testing::StartsWith(g.label + " 422 Unprocessable Entity : {"));
    }
    // A 200 with a body is a success like a 204; a 400 to an addition carries its label.
    banc.twitch().intercepter([](const RequeteFactice&) { return repondre(200, "not json"); });
    EXPECT_EQ(appeler("twitch_ajouter_vip", "8").value(), Json(nullptr));
    banc.twitch().intercepter([](const RequeteFactice&) { return repondre(400, R"({"message":"no"})"); });
    EXPECT_EQ(erreur(appeler("twitch_ajouter_vip", "8")), R"(Add VIP 400 Bad Request : {"message":"no"})");

    struct Reponse { std::string commande; std::string corps; std::string attendu; };
    const Reponse reponses[] = {
        {"twitch_get_vips", "[]", "[]"},
        {"twitch_get_vips", R"({"pagination":{}})", "[]"},
        {"twitch_get_vips", R"({"data":null})", "Désérialisation vips : invalid type: null, expected a sequence"},
        {"twitch_get_moderateurs", R"({"data":[{"user_id":"1","user_name":"n"}]})", "Désérialisation moderateurs : missing field `user_login`"},
        {"twitch_get_moderateurs", R"({"data":["x"]})", "Désérialisation moderateurs : invalid type: string \"x\", expected struct Moderateur"},
        {"twitch_get_bannis", "", "Réponse bannis invalide : parse error at line 1, column 1"},
        {"twitch_get_bannis", R"({"data":[{"user_id":"1","user_login":"l","user_name":"n","reason":null}]})",
         R"([{"user_id":"1","user_login":"l","user_name":"n"}])"},
        {"twitch_get_bannis", R"({"data":[{"user_id":"1","user_login":"l","user_name":"n","reason":"","expires_at":""}]})",
         R"([{"user_id":"1","user_login":"l","user_name":"n","reason":"","expires_at":""}])"},
    };
    for (const auto& r : reponses) {
        banc.twitch().intercepter([corps = r.corps](const RequeteFactice&) { return repondre(200, corps); });
        const auto resultat = banc.appeler(r.commande, Json{{"accessToken", token}, {"broadcasterId", chaine}});
        EXPECT_THAT(valeur_ou_erreur(resultat), testing::StartsWith(r.attendu)) << r.corps;
    }
}
