#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>

#include "aides/banc_commandes.hpp"
#include "fakes/serveur_http_factice.hpp"
#include "reseau/client_http.hpp"

using aides::ReponseFactice;
using aides::RequeteFactice;
using aides::ServeurHttpFactice;
using reseau::ClientHttp;
using reseau::GenreErreurHttp;
using reseau::RequeteHttp;

namespace {

ClientHttp client(std::chrono::milliseconds delai = std::chrono::seconds(10), int redirections = 10) {
    reseau::OptionsClientHttp options;
    options.delai_total = delai;
    options.redirections_max = redirections;
    options.taille_max_corps = 1024;
    return ClientHttp::creer(options).value();
}

reseau::ResultatHttp executer(Runtime& runtime, const ClientHttp& c, RequeteHttp requete) {
    return aides::attendre(runtime, c.executer(std::move(requete)));
}

}  // namespace

class ClientHttpLocal : public ::testing::Test {
protected:
    Runtime runtime{2, 2};
};

TEST_F(ClientHttpLocal, RequeteEtReponse) {
    ServeurHttpFactice serveur([](const RequeteFactice& r) {
        return ReponseFactice{201, r.methode + " " + r.cible + " " + r.corps, {{"X-Essai", "oui"}}};
    });
    RequeteHttp requete{.methode = reseau::MethodeHttp::post, .url = serveur.base() + "/a?b=c",
                        .entetes = {{"Authorization", "Bearer t"}, {"Content-Type", "application/json"}},
                        .corps = R"({"x":1})"};
    const auto reponse = executer(runtime, client(), requete);
    ASSERT_TRUE(reponse.has_value()) << reponse.error().message;
    EXPECT_EQ(reponse->statut, 201);
    EXPECT_EQ(reponse->corps, R"(POST /a?b=c {"x":1})");
    EXPECT_EQ(reponse->entete("X-ESSAI"), "oui");
    const auto recue = serveur.requetes().at(0);
    EXPECT_EQ(recue.entete("authorization"), "Bearer t");
    EXPECT_EQ(recue.entete("user-agent"), "") << "no default user agent";
    EXPECT_EQ(recue.entete("expect"), "");
}

TEST_F(ClientHttpLocal, SansCorpsAucunTypeAnnonce) {
    ServeurHttpFactice serveur([](const RequeteFactice&) { return ReponseFactice{204, ""}; });
    using enum reseau::MethodeHttp;
    for (const auto methode : {post, put, patch, delete_}) {
        ASSERT_TRUE(executer(runtime, client(), {.methode = methode, .url = serveur.base() + "/vide"}).has_value());
    }
    // The caller's own type still goes, with or without a body.
    RequeteHttp typee{.methode = post, .url = serveur.base() + "/type", .entetes = {{"Content-Type", "text/plain"}}};
    ASSERT_TRUE(executer(runtime, client(), typee).has_value());
    const auto recues = serveur.requetes();
    ASSERT_EQ(recues.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(recues[i].entete("content-type"), "") << recues[i].methode;
        EXPECT_EQ(recues[i].entete("content-length"), "0") << recues[i].methode;
    }
    EXPECT_EQ(recues[4].entete("content-type"), "text/plain");
}

TEST_F(ClientHttpLocal, EchecsTypes) {
    ServeurHttpFactice lent([](const RequeteFactice& r) {
        if (r.chemin() == "/gros") return ReponseFactice{200, std::string(4096, 'x')};
        if (r.chemin() == "/coupe") return ReponseFactice{.couper = true};
        return ReponseFactice{200, "tard", {}, std::chrono::seconds(5)};
    });
    // A port nobody listens on: bind one, then close it.
    std::uint16_t port_ferme = 0;
    {
        ServeurHttpFactice ephemere([](const RequeteFactice&) { return ReponseFactice{}; });
        port_ferme = ephemere.port();
    }
    struct Cas { std::string url; reseau::Entetes entetes; GenreErreurHttp attendu; };
    const Cas cas[] = {
        {lent.base() + "/lent", {}, GenreErreurHttp::delai_depasse},
        {fmt::format("http://127.0.0.1:{}/", port_ferme), {}, GenreErreurHttp::connexion_impossible},
        {lent.base() + "/gros", {}, GenreErreurHttp::corps_trop_grand},
        {lent.base() + "/coupe", {}, GenreErreurHttp::autre},
        {"file:///etc/passwd", {}, GenreErreurHttp::requete_invalide},
        {"ftp://127.0.0.1/x", {}, GenreErreurHttp::requete_invalide},
        {"pas une url", {}, GenreErreurHttp::requete_invalide},
        {lent.base() + "/x", {{"Authorization", "Bearer t\r\nX-Injecte: 1"}}, GenreErreurHttp::requete_invalide},
    };
    const ClientHttp c = client(std::chrono::milliseconds(300));
    for (const auto& k : cas) {
        const auto reponse = executer(runtime, c, {.url = k.url, .entetes = k.entetes});
        ASSERT_FALSE(reponse.has_value()) << k.url;
        EXPECT_EQ(reponse.error().genre, k.attendu) << k.url << " : " << reponse.error().message;
    }
    for (const auto& r : lent.requetes()) EXPECT_EQ(r.entete("x-injecte"), "");
}

TEST_F(ClientHttpLocal, TexteDecodeSelonLeCharset) {
    struct Cas { std::string type, corps, attendu; };
    const Cas cas[] = {
        {"text/plain; charset=ISO-8859-1", "caf\xe9", "café"},
        {"text/html; charset=\"windows-1252\"", "\x80 5", "€ 5"},
        {"application/json", "\xEF\xBB\xBF{\"a\":\"\xC3\xA9\"}", "{\"a\":\"é\"}"},
        {"text/plain; charset=utf-8", "ok\xFF", "ok\xEF\xBF\xBD"},
        {"text/plain; charset=inconnu-42", "abc", "abc"},
    };
    for (const auto& k : cas) {
        ServeurHttpFactice serveur([&](const RequeteFactice&) { return ReponseFactice{200, k.corps, {{"Content-Type", k.type}}}; });
        const auto reponse = executer(runtime, client(), {.url = serveur.base()});
        ASSERT_TRUE(reponse.has_value());
        EXPECT_EQ(reponse->texte(), k.attendu) << k.type;
    }
}

TEST_F(ClientHttpLocal, ConnexionsReutiliseesEtAppelsSimultanes) {
    ServeurHttpFactice serveur([](const RequeteFactice& r) {
        return ReponseFactice{200, "ok", {}, std::chrono::milliseconds(r.chemin() == "/lent" ? 300 : 0)};
    });
    const ClientHttp c = client();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(executer(runtime, c, {.url = serveur.base() + "/vite"}).has_value());
    EXPECT_EQ(serveur.connexions(), 1u);

    // Two calls at once on the same client do not wait for each other: each gets its own connection.
    auto a = asio::co_spawn(runtime.executeur(), c.executer({.url = serveur.base() + "/lent"}), asio::use_future);
    auto b = asio::co_spawn(runtime.executeur(), c.executer({.url = serveur.base() + "/lent"}), asio::use_future);
    EXPECT_TRUE(a.get().has_value());
    EXPECT_TRUE(b.get().has_value());
    EXPECT_EQ(serveur.connexions(), 2u);
}

TEST_F(ClientHttpLocal, Redirections) {
    ServeurHttpFactice serveur([](const RequeteFactice& r) {
        if (r.chemin() == "/depart") return ReponseFactice{302, "", {{"Location", "/arrivee"}}};
        return ReponseFactice{200, "arrivé"};
    });
    const auto suivie = executer(runtime, client(), {.url = serveur.base() + "/depart"});
    EXPECT_EQ(suivie->statut, 200);
    EXPECT_EQ(suivie->corps, "arrivé");
    const auto non_suivie = executer(runtime, client(std::chrono::seconds(10), 0), {.url = serveur.base() + "/depart"});
    EXPECT_EQ(non_suivie->statut, 302);
}

TEST_F(ClientHttpLocal, AnnulationInterrompLeTransfert) {
    ServeurHttpFactice serveur([](const RequeteFactice&) { return ReponseFactice{200, "", {}, std::chrono::seconds(20)}; });
    const ClientHttp c = client(std::chrono::seconds(30));
    asio::cancellation_signal signal;
    auto futur = asio::co_spawn(
        runtime.executeur(),
        c.executer({.url = serveur.base()}, asio::bind_cancellation_slot(signal.slot(), asio::use_awaitable)),
        asio::use_future);
    while (serveur.requetes().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    asio::post(runtime.executeur(), [&] { signal.emit(asio::cancellation_type::terminal); });
    ASSERT_EQ(futur.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const auto reponse = futur.get();
    ASSERT_FALSE(reponse.has_value());
    EXPECT_EQ(reponse.error().genre, GenreErreurHttp::annulee);
}
