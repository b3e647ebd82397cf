// Device-code sign-in, validation, refresh and revocation against the loopback fake of Twitch's OAuth.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "aides/capture_journal.hpp"
#include "features/twitch/banc_twitch.hpp"
#include "lib/journal_echecs.hpp"

using aides::BancTwitch;
using aides::erreur;
using aides::valeur_ou_erreur;
using aides::ReponseFactice;
using aides::RequeteFactice;
using aides::TwitchFactice;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(OAuthTwitch, ConnexionCompleteParCodeAppareil) {
    BancTwitch banc;
    auto& twitch = banc.twitch();
    twitch.fixer_intervalle(std::chrono::hours(1));  // a second poll right after the first is too soon

    const auto debut = banc.appeler("twitch_demarrer_device_flow");
    ASSERT_TRUE(debut.has_value()) << debut.error();
    const std::string device_code = (*debut)["device_code"];
    const std::string user_code = (*debut)["user_code"];
    EXPECT_EQ(debut->dump(), (Json{{"device_code", device_code},
                                  {"user_code", user_code},
                                  {"verification_uri", "https://www.twitch.tv/activate?public=true&device-code=" + user_code},
                                  {"expires_in", 1800},
                                  {"interval", 5}})
                                 .dump());
    // Every parameter in the query of a POST without body, the scopes joined by "+", colons as %3A.
    const auto envoi = twitch.requetes().at(0);
    EXPECT_EQ(envoi.methode, "POST");
    EXPECT_EQ(envoi.cible,
              "/oauth2/device?client_id=qivfactice0123456789abcdefghij&scopes=channel%3Amanage%3Abroadcast+"
              "user%3Aread%3Aemail+chat%3Aread+chat%3Aedit+channel%3Amanage%3Amoderators+channel%3Amanage%3Avips+"
              "moderator%3Amanage%3Abanned_users+moderator%3Aread%3Afollowers+moderator%3Aread%3Amoderators+"
              "moderator%3Aread%3Avips+moderator%3Aread%3Abanned_users+channel%3Aread%3Asubscriptions+bits%3Aread");
    EXPECT_EQ(envoi.corps, "");
    EXPECT_EQ(envoi.entete("content-type"), "");
    EXPECT_EQ(envoi.entete("authorization"), "");
    EXPECT_EQ(envoi.entete("client-id"), "");

    const Json poll{{"deviceCode", device_code}};
    EXPECT_EQ(erreur(banc.appeler("twitch_poller_token", poll)), "en_attente");
    EXPECT_EQ(erreur(banc.appeler("twitch_poller_token", poll)), "ralentir");
    twitch.fixer_intervalle(std::chrono::seconds(0));
    twitch.approuver(user_code);
    const auto jetons = banc.appeler("twitch_poller_token", poll);
    ASSERT_TRUE(jetons.has_value()) << jetons.error();
    const std::string access = (*jetons)["access_token"];
    const std::string refresh = (*jetons)["refresh_token"];
    // The record written anew: the fake's "token_type" does not reach the page.
    EXPECT_EQ(jetons->dump(), (Json{{"access_token", access},
                                   {"refresh_token", refresh},
                                   {"expires_in", 14124},
                                   {"scope", Json(std::vector<std::string>(twitch::scopes_requis.begin(),
                                                                           twitch::scopes_requis.end()))}})
                                  .dump());
    EXPECT_EQ(twitch.requetes().back().cible,
              "/oauth2/token?client_id=qivfactice0123456789abcdefghij&grant_type=urn%3Aietf%3Aparams%3Aoauth%3A"
              "grant-type%3Adevice_code&device_code=" + device_code);
    // The code serves once.
    EXPECT_THAT(erreur(banc.appeler("twitch_poller_token", poll)), HasSubstr("Twitch OAuth 400 : "));

    const auto validation = banc.appeler("twitch_valider_token", Json{{"accessToken", access}});
    ASSERT_TRUE(validation.has_value()) << validation.error();
    EXPECT_EQ((*validation)["user_id"], TwitchFactice::broadcaster_id);
    EXPECT_EQ((*validation)["login"], TwitchFactice::broadcaster_login);
    EXPECT_EQ((*validation)["scopes"].size(), 13u);
    EXPECT_EQ(twitch.requetes().back().entete("authorization"), "OAuth " + access);
    EXPECT_EQ(twitch.requetes().back().entete("client-id"), "");
    const auto manquants = banc.appeler("twitch_scopes_manquants", Json{{"scopesToken", (*validation)["scopes"]}});
    EXPECT_EQ(manquants.value(), Json::array());

    // Refresh rotates the refresh token: the old one no longer serves.
    const auto nouveaux = banc.appeler("twitch_refresh_token", Json{{"refreshToken", refresh}});
    ASSERT_TRUE(nouveaux.has_value()) << nouveaux.error();
    EXPECT_NE((*nouveaux)["refresh_token"], refresh);
    EXPECT_NE((*nouveaux)["access_token"], access);
    EXPECT_EQ(erreur(banc.appeler("twitch_refresh_token", Json{{"refreshToken", refresh}})),
              R"(Refresh token 400 Bad Request : {"status":400,"message":"Invalid refresh token"})");
    // The refresh token's "+" and "=" reach Twitch encoded.
    EXPECT_THAT(twitch.requetes().back().cible, HasSubstr("&grant_type=refresh_token&refresh_token=rafraichir"));
    EXPECT_THAT(twitch.requetes().back().cible, HasSubstr("%2Bsecret%3D"));

    const std::string nouvel_acces = (*nouveaux)["access_token"];
    EXPECT_EQ(banc.appeler("twitch_revoquer_token", Json{{"accessToken", nouvel_acces}}).value(), Json(nullptr));
    EXPECT_EQ(twitch.requetes().back().cible,
              "/oauth2/revoke?client_id=qivfactice0123456789abcdefghij&token=" + nouvel_acces);
    EXPECT_FALSE(twitch.token_actif(nouvel_acces));
    EXPECT_EQ(erreur(banc.appeler("twitch_valider_token", Json{{"accessToken", nouvel_acces}})), "token_invalide");
    // Revoking a token Twitch no longer knows (it answers 400) still succeeds.
    EXPECT_EQ(banc.appeler("twitch_revoquer_token", Json{{"accessToken", nouvel_acces}}).value(), Json(nullptr));
}

TEST(OAuthTwitch, CodeExpireEtAccesRefuse) {
    BancTwitch banc;
    for (const bool expire : {true, false}) {
        const auto debut = banc.appeler("twitch_demarrer_device_flow").value();
        if (expire) banc.twitch().expirer(debut["user_code"].get<std::string>());
        else banc.twitch().refuser(debut["user_code"].get<std::string>());
        const auto poll = banc.appeler("twitch_poller_token", Json{{"deviceCode", debut["device_code"]}});
        EXPECT_EQ(erreur(poll), expire ? "code_expire" : R"(Twitch OAuth 400 : {"status":400,"message":"access_denied"})");
    }
}

// Replies given by the test, whatever was asked.
TEST(OAuthTwitch, RepliquesDeTwitch) {
    BancTwitch banc;
    ReponseFactice reponse;
    std::mutex mutex;
    banc.twitch().intercepter([&](const RequeteFactice&) -> std::optional<ReponseFactice> {
        std::lock_guard verrou(mutex);
        return reponse;
    });
    const Json token{{"accessToken", "jeton"}};
    const Json device{{"deviceCode", "code"}};
    const Json refresh{{"refreshToken", "r"}};
    const std::string device_sans_intervalle =
        R"({"device_code":"d","expires_in":1800,"user_code":"U","verification_uri":"https://v"})";
    struct Cas { std::string commande; Json arguments; ReponseFactice reponse; std::string attendu; };
    const std::vector<Cas> cas = {
        {"twitch_demarrer_device_flow", {}, {429, "quota"}, "rate_limite"},
        {"twitch_demarrer_device_flow", {}, {200, device_sans_intervalle}, "Réponse Device Code invalide : missing field `interval`"},
        {"twitch_demarrer_device_flow", {}, {400, "refus"}, "Twitch OAuth 400 Bad Request : refus"},
        {"twitch_demarrer_device_flow", {}, {499, "x"}, "Twitch OAuth 499 <unknown status code> : x"},
        {"twitch_poller_token", device, {429, "{}"}, "rate_limite"},
        {"twitch_poller_token", device, {400, R"({"message":"slow_down authorization_pending"})"}, "en_attente"},
        {"twitch_poller_token", device, {400, R"({"message":"slow_down"})"}, "ralentir"},
        {"twitch_poller_token", device, {400, R"({"status":400,"message":"expired_token"})"}, "code_expire"},
        {"twitch_poller_token", device, {400, R"({"message":"Authorization_Pending"})"},
         R"(Twitch OAuth 400 : {"message":"Authorization_Pending"})"},
        {"twitch_poller_token", device, {401, "non"}, "Twitch OAuth 401 Unauthorized : non"},
        {"twitch_poller_token", device, {200, ""}, "Réponse token invalide : EOF while parsing a value at line 1 column 0"},
        {"twitch_poller_token", device, {200, R"({"access_token":"a","refresh_token":"r","expires_in":-1})"},
         "Réponse token invalide : invalid value: integer `-1`, expected u64"},
        {"twitch_valider_token", token, {429, ""}, "rate_limite"},
        {"twitch_valider_token", token, {401, "expiré"}, "token_invalide"},
        {"twitch_valider_token", token, {400, "mauvais"}, "Validation token 400 Bad Request : mauvais"},
        {"twitch_valider_token", token, {200, "[]"}, "Réponse validation invalide : invalid length 0"},
        {"twitch_refresh_token", refresh, {429, ""}, "rate_limite"},
        {"twitch_refresh_token", refresh, {401, "b"}, "Refresh token 401 Unauthorized : b"},
        {"twitch_refresh_token", refresh, {200, "{"}, "Réponse refresh invalide : "},
        {"twitch_revoquer_token", token, {500, "panne"}, "null"},
        {"twitch_revoquer_token", token, {400, "inconnu"}, "null"},
        // Replies no real OAuth service sends: refused as they arrive, or before anything deep is built.
        {"twitch_demarrer_device_flow", {}, {200, std::string(64 * 1024 + 1, ' ')},
         "Erreur Device Code Flow : la réponse de 127.0.0.1 dépasse 64 Kio, la taille permise : refusée"},
        {"twitch_poller_token", device, {200, std::string(64 * 1024 + 1, ' ')},
         "Erreur polling token : la réponse de 127.0.0.1 dépasse 64 Kio, la taille permise : refusée"},
        {"twitch_valider_token", token, {200, std::string(64 * 1024 + 1, ' ')},
         "Erreur validation token : la réponse de 127.0.0.1 dépasse 64 Kio, la taille permise : refusée"},
        {"twitch_refresh_token", refresh, {400, std::string(1024 * 1024, 'x')}, "Refresh token 400 Bad Request : " + std::string(64 * 1024, 'x')},
        {"twitch_poller_token", device, {200, R"({"inconnue":)" + std::string(30000, '[') + std::string(30000, ']') + "}"},
         "Réponse token invalide : recursion limit exceeded"},
    };
    for (const auto& c : cas) {
        {
            std::lock_guard verrou(mutex);
            reponse = c.reponse;
        }
        const auto resultat = banc.appeler(c.commande, c.arguments.is_null() ? Json::object() : c.arguments);
        const std::string texte = valeur_ou_erreur(resultat);
        EXPECT_THAT(texte, HasSubstr(c.attendu)) << c.commande << " " << c.reponse.statut << " " << c.reponse.corps;
        // The body of a refusal is kept up to the cap, never more.
        if (c.attendu == "rate_limite" || c.attendu == "token_invalide" || c.attendu == "en_attente" ||
            c.reponse.corps.size() > 64 * 1024) {
            EXPECT_EQ(texte, c.attendu);
        }
    }
}

TEST(OAuthTwitch, ReponsesDecodeesSelonLeurCharset) {
    BancTwitch banc;
    banc.twitch().intercepter([](const RequeteFactice&) -> std::optional<ReponseFactice> {
        return ReponseFactice{200, "\xEF\xBB\xBF{\"user_id\":\"1\",\"login\":\"\xE9t\xE9\",\"expires_in\":3}",
                              {{"Content-Type", "application/json; charset=ISO-8859-1"}}};
    });
    const auto validation = banc.appeler("twitch_valider_token", Json{{"accessToken", "t"}});
    // ISO-8859-1 has no byte-order mark: its three bytes are characters there, and make the JSON invalid.
    EXPECT_FALSE(validation.has_value());
    banc.twitch().intercepter([](const RequeteFactice&) -> std::optional<ReponseFactice> {
        return ReponseFactice{200, "\xEF\xBB\xBF{\"user_id\":\"1\",\"login\":\"\xC3\xA9t\xFF\",\"expires_in\":3}",
                              {{"Content-Type", "application/json"}}};
    });
    EXPECT_EQ(banc.appeler("twitch_valider_token", Json{{"accessToken", "t"}}).value()["login"], "ét\xEF\xBF\xBD");
    banc.twitch().intercepter([](const RequeteFactice&) -> std::optional<ReponseFactice> {
        return ReponseFactice{200, "{\"user_id\":\"1\",\"login\":\"\xE9t\xE9\",\"expires_in\":3}",
                              {{"Content-Type", "application/json; charset=iso-8859-1"}}};
    });
    EXPECT_EQ(banc.appeler("twitch_valider_token", Json{{"accessToken", "t"}}).value()["login"], "été");
}

TEST(OAuthTwitch, ParametresEncodesSansCouperLaRequete) {
    BancTwitch banc;
    const auto poll = banc.appeler("twitch_poller_token", Json{{"deviceCode", "a b&c=d"}});
    EXPECT_THAT(erreur(poll), HasSubstr("invalid device code"));
    EXPECT_THAT(banc.twitch().requetes().back().cible, testing::EndsWith("&device_code=a+b%26c%3Dd"));
    banc.appeler("twitch_poller_token", Json{{"deviceCode", ""}});
    EXPECT_THAT(banc.twitch().requetes().back().cible, testing::EndsWith("&device_code="));
}

TEST(OAuthTwitch, JetonInutilisableDansUnEnTete) {
    BancTwitch banc;
    for (const std::string& jeton : std::vector<std::string>{"abc\ndef", "abc\r\nX-Injecte: 1", std::string("a\0b", 3), "a\x7f"}) {
        EXPECT_EQ(erreur(banc.appeler("twitch_valider_token", Json{{"accessToken", jeton}})),
                  "Header Authorization invalide : failed to parse header value");
    }
    EXPECT_TRUE(banc.twitch().requetes().empty());
    // An accented token is sent as it is.
    EXPECT_EQ(erreur(banc.appeler("twitch_valider_token", Json{{"accessToken", "jéton"}})), "token_invalide");
    EXPECT_EQ(banc.twitch().requetes().back().entete("authorization"), "OAuth jéton");
}

TEST(OAuthTwitch, PannesDeTransportSansAdresseNiSecret) {
    BancTwitch banc(std::chrono::milliseconds(500));
    const std::string secret = "secretdevicecode42";
    struct Cas { std::string commande; Json arguments; std::string prefixe; };
    const std::vector<Cas> cas = {
        {"twitch_demarrer_device_flow", Json::object(), "Erreur Device Code Flow : "},
        {"twitch_poller_token", Json{{"deviceCode", secret}}, "Erreur polling token : "},
        {"twitch_valider_token", Json{{"accessToken", secret}}, "Erreur validation token : "},
        {"twitch_refresh_token", Json{{"refreshToken", secret}}, "Erreur refresh token : "},
        {"twitch_revoquer_token", Json{{"accessToken", secret}}, "Erreur révocation token : "},
    };
    for (const auto panne : {"coupure", "delai"}) {
        banc.twitch().intercepter([panne](const RequeteFactice&) -> std::optional<ReponseFactice> {
            if (std::string_view(panne) == "coupure") return ReponseFactice{.couper = true};
            return ReponseFactice{200, "{}", {}, std::chrono::seconds(3)};
        });
        for (const auto& c : cas) {
            const auto texte = erreur(banc.appeler(c.commande, c.arguments));
            EXPECT_THAT(texte, testing::StartsWith(c.prefixe)) << panne;
            EXPECT_THAT(texte, Not(HasSubstr(secret)));
            EXPECT_THAT(texte, Not(HasSubstr("/oauth2")));
        }
    }
}

TEST(OAuthTwitch, ClientIdDeLEnvironnementSinonDesReglagesSinonRienNEstEnvoye) {
    BancTwitch banc;
    unsetenv(std::string(twitch::variable_client_id).c_str());
    std::optional<std::string> reglage;
    twitch::definir_lecteur_client_id([&reglage] { return reglage; });
    const auto origine = [&] { return valeur_ou_erreur(banc.appeler("twitch_origine_client_id")); };

    // None anywhere: the card is told, and the sign-in says what is missing without asking Twitch.
    EXPECT_EQ(origine(), R"({"source":"absent"})");
    EXPECT_EQ(erreur(banc.appeler("twitch_demarrer_device_flow")),
              "Erreur Device Code Flow : Client-Id Twitch manquant : saisissez celui de l'application dans la carte "
              "Twitch, ou définissez QIV_TWITCH_CLIENT_ID");
    EXPECT_THAT(erreur(banc.appeler("twitch_refresh_token", Json{{"refreshToken", "r"}})),
                testing::StartsWith("Erreur refresh token : Client-Id Twitch manquant"));
    EXPECT_THAT(erreur(banc.appeler("twitch_get_stream_info", Json{{"accessToken", "a"}, {"broadcasterId", "1"}})),
                testing::StartsWith("Erreur get stream info : Client-Id Twitch manquant"));
    EXPECT_TRUE(banc.twitch().requetes().empty());

    // A value that is not a Client-Id is not sent either.
    reglage = "pas un client-id";
    EXPECT_EQ(origine(), R"({"source":"absent"})");

    // The one the Twitch card saved.
    reglage = std::string(TwitchFactice::client_id);
    EXPECT_EQ(origine(), R"({"source":"reglages"})");
    ASSERT_TRUE(banc.appeler("twitch_demarrer_device_flow").has_value());
    EXPECT_THAT(banc.twitch().requetes().back().cible, HasSubstr("client_id=qivfactice0123456789abcdefghij&"));

    // The environment wins.
    reglage = "autreclientid42";
    setenv(std::string(twitch::variable_client_id).c_str(), std::string(TwitchFactice::client_id).c_str(), 1);
    EXPECT_EQ(origine(), R"({"source":"environnement"})");
    ASSERT_TRUE(banc.appeler("twitch_demarrer_device_flow").has_value());
    EXPECT_THAT(banc.twitch().requetes().back().cible, HasSubstr("client_id=qivfactice0123456789abcdefghij&"));
    twitch::definir_lecteur_client_id(nullptr);
}

TEST(OAuthTwitch, TwitchInjoignableDitPourquoiEtLeJournalLeNoteUneFois) {
    BancTwitch banc;
    aides::CaptureJournal journal;
    journal::service_joint("Twitch");  // what earlier tests of this process left out of the log is forgotten
    banc.twitch().interrompre();
    const std::string port = std::to_string(banc.twitch().port());
    const std::string attendu = "Erreur Device Code Flow : connexion refusée par 127.0.0.1:" + port +
                                " : aucun service n'écoute à cette adresse";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(erreur(banc.appeler("twitch_demarrer_device_flow")), attendu);
    const std::string texte = journal.texte();
    EXPECT_EQ(texte.find("[Twitch] " + attendu), texte.rfind("[Twitch] " + attendu)) << texte;
    EXPECT_NE(texte.find("[Twitch] " + attendu), std::string::npos) << texte;

    // Twitch answers again, then a refusal: written by its status, never by its body.
    banc.twitch().reprendre();
    banc.twitch().intercepter([](const RequeteFactice&) { return aides::repondre(400, R"({"status":400,"message":"invalid client"})"); });
    EXPECT_EQ(erreur(banc.appeler("twitch_demarrer_device_flow")),
              R"(Twitch OAuth 400 Bad Request : {"status":400,"message":"invalid client"})");
    EXPECT_TRUE(journal.contient("[Twitch] Device Code Flow refusé : 400 Bad Request")) << journal.texte();
    EXPECT_FALSE(journal.contient("invalid client"));
    // The flow's own words are not failures.
    banc.twitch().intercepter([](const RequeteFactice&) { return aides::repondre(400, R"({"message":"authorization_pending"})"); });
    EXPECT_EQ(erreur(banc.appeler("twitch_poller_token", Json{{"deviceCode", "d"}})), "en_attente");
    EXPECT_FALSE(journal.contient("Polling token refusé"));
}
