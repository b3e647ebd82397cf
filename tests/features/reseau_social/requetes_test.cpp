// CTest labels: tsan
// The request frame of the community service client, without a network: query encoding, addresses and
// what is refused, JSON bodies, and the texts of refused answers.
#include <gtest/gtest.h>

#include "features/reseau_social/requetes.hpp"

using reseau_social::ReponseService;

TEST(RequetesCommunaute, EncodageDesValeursDeRequete) {
    struct Cas { std::string_view entree, attendu; };
    const Cas cas[] = {
        {"a b", "a%20b"},
        {"Zoé~", "Zo%C3%A9~"},
        {"x&y=1#", "x%26y%3D1%23"},
        {"€", "%E2%82%AC"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"+/?%", "%2B%2F%3F%25"},
        {"", ""},
    };
    for (const auto& c : cas) EXPECT_EQ(reseau_social::encoder_requete(c.entree), c.attendu) << c.entree;
}

TEST(RequetesCommunaute, AdressesAccepteesEtRefusees) {
    struct Cas { std::string_view base, chemin, attendu; };
    const std::string refus_http =
        "http:// refusé hors de cette machine : mots de passe et jetons ne voyagent qu'en https://";
    const Cas cas[] = {
        {"http://localhost/qiv/api.php", "/friends", "http://localhost/qiv/api.php/friends"},
        {"http://127.0.0.1:8080/api/", "/friends", "http://127.0.0.1:8080/api//friends"},  // no slash removed
        {"http://127.1.2.3", "/me", "http://127.1.2.3/me"},
        {"http://[::1]:9/", "/me", "http://[::1]:9//me"},
        {"HTTP://LOCALHOST", "/me", "http://localhost/me"},
        {"https://communaute.example/api", "/search?q=a%20b", "https://communaute.example/api/search?q=a%20b"},
        // What a URL cannot hold is escaped by the URL's own rules.
        {"https://communaute.example/mon api", "/profile?u=a b\"<>", "https://communaute.example/mon%20api/profile?u=a%20b%22%3C%3E"},
        {"", "/me", "relative URL without a base"},
        {"/qiv/api.php", "/me", "relative URL without a base"},
        {"localhost/api", "/me", "relative URL without a base"},
        {"https://:443", "/me", "empty host"},
        {"https://", "/me", "https://me/"},  // extra slashes after a special scheme are skipped
        {"ftp://127.0.0.1/api", "/me", "schéma « ftp » non pris en charge (http ou https)"},
        {"file:///etc", "/passwd", "schéma « file » non pris en charge (http ou https)"},
        {"http://communaute.example/api", "/login", refus_http},
        {"http://192.168.1.10/api", "/login", refus_http},
        {"http://localhost.communaute.example/api", "/login", refus_http},
        {"http://127.communaute.example/api", "/login", refus_http},
        {"http://127.1/api", "/login", "http://127.0.0.1/api/login"},
    };
    for (const auto& c : cas) {
        const auto adresse = reseau_social::adresse_service(c.base, c.chemin);
        EXPECT_EQ(adresse ? *adresse : adresse.error(), c.attendu) << c.base << c.chemin;
    }
}

TEST(RequetesCommunaute, CorpsEnOrdreDesCles) {
    reseau_social::CorpsJson corps;
    corps["salonId"] = "s-1";
    corps["candidate"] = Json::parse(R"({"sdpMid":"0","candidate":"candidate:1 1 udp","sdpMLineIndex":0})");
    EXPECT_EQ(reseau_social::ecrire_corps(corps),
              R"({"candidate":{"sdpMid":"0","candidate":"candidate:1 1 udp","sdpMLineIndex":0},"salonId":"s-1"})");
    // Upper case sorts before lower case.
    EXPECT_EQ(reseau_social::ecrire_corps({{"b", 1}, {"a", nullptr}, {"Z", "é"}}), R"({"Z":"é","a":null,"b":1})");
    EXPECT_EQ(reseau_social::ecrire_corps({}), "{}");
}

TEST(RequetesCommunaute, TexteDesReponsesRefusees) {
    struct Cas { long statut; std::string_view corps, attendu; };
    const Cas cas[] = {
        {401, R"({"error":"Token invalide"})", "Token invalide"},
        {409, R"( {"ok":false,"error":"Déjà amis"} )", "Déjà amis"},
        {401, R"({"error":null})", R"(HTTP 401 Unauthorized : {"error":null})"},
        {401, R"({"error":7})", R"(HTTP 401 Unauthorized : {"error":7})"},
        {401, R"({"message":"non"})", R"(HTTP 401 Unauthorized : {"message":"non"})"},
        {401, R"(["error"])", R"(HTTP 401 Unauthorized : ["error"])"},
        {500, "<html><body>Erreur</body></html>", "HTTP 500 Internal Server Error : <html><body>Erreur</body></html>"},
        {404, "", "HTTP 404 Not Found : "},
        {413, R"({"error":"Image trop lourde"} et plus)", R"(HTTP 413 Payload Too Large : {"error":"Image trop lourde"} et plus)"},
        {599, "x", "HTTP 599 <unknown status code> : x"},
        {302, "", "HTTP 302 Found : "},
    };
    for (const auto& c : cas) {
        const ReponseService reponse{c.statut, std::string(c.corps)};
        EXPECT_EQ(reseau_social::extraire_erreur_http(reponse), c.attendu) << c.statut << " " << c.corps;
        EXPECT_EQ(reseau_social::texte_si_succes(reponse).error(), c.attendu);
    }
    for (const long statut : {200L, 201L, 204L, 299L}) {
        EXPECT_EQ(reseau_social::texte_si_succes(ReponseService{statut, "corps"}).value(), "corps") << statut;
    }
}

TEST(RequetesCommunaute, ClientsParAppelEtClientGeneral) {
    const auto client = reseau_social::client_avec_token("jeton");
    ASSERT_TRUE(client.has_value()) << client.error();
    EXPECT_EQ(client->options().delai_total, std::chrono::seconds(15));
    EXPECT_EQ(client->options().redirections_max, 0);
    EXPECT_EQ(client->options().entetes_defaut,
              (reseau::Entetes{{"Authorization", "Bearer jeton"}}));
    // A token that cannot be carried in a header is left out, and the call goes on without it.
    const std::string_view sans_entete[] = {"", "a\nb", "a\rb", std::string_view("a\0b", 3), "a\x7f"};
    for (const std::string_view token : sans_entete) {
        EXPECT_TRUE(reseau_social::client_avec_token(token)->options().entetes_defaut.empty()) << token;
    }
    EXPECT_EQ(reseau_social::client_avec_token("a\tjéton")->options().entetes_defaut.front().second, "Bearer a\tjéton");

    reseau::OptionsClientHttp general;
    general.delai_total = std::chrono::seconds(30);
    const auto sans_redirection = reseau_social::client_sans_redirection(reseau::ClientHttp::creer(general).value());
    EXPECT_EQ(sans_redirection.options().delai_total, std::chrono::seconds(30));
    EXPECT_EQ(sans_redirection.options().redirections_max, 0);
}
