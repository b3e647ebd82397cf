// CTest labels: tsan
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/cancellation_signal.hpp>

#include "aides/autorite_tls.hpp"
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
        {lent.base() + "/gros", {}, GenreErreurHttp::longueur_trop_grande},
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
    std::promise<void> arrivee;
    auto arrivee_vue = arrivee.get_future();
    ServeurHttpFactice serveur([&arrivee](const RequeteFactice&) {
        arrivee.set_value();
        return ReponseFactice{200, "", {}, std::chrono::seconds(20)};
    });
    const ClientHttp c = client(std::chrono::seconds(30));
    asio::cancellation_signal signal;
    auto futur = asio::co_spawn(
        runtime.executeur(),
        c.executer({.url = serveur.base()}, asio::bind_cancellation_slot(signal.slot(), asio::use_awaitable)),
        asio::use_future);
    arrivee_vue.wait();
    asio::post(runtime.executeur(), [&] { signal.emit(asio::cancellation_type::terminal); });
    ASSERT_EQ(futur.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const auto reponse = futur.get();
    ASSERT_FALSE(reponse.has_value());
    EXPECT_EQ(reponse.error().genre, GenreErreurHttp::annulee);
}

// The last copy of a client may go with a request: held by its body or head callback, or by the caller's
// handler. The pool's thread is then stopped and joined from the caller's executor, never from itself
// (the pool once freed itself under its own running loop).
TEST_F(ClientHttpLocal, DerniereCopieRelacheeAvecUneRequete) {
    enum class Porteur { corps, tete, gestionnaire };
    for (const auto porteur : {Porteur::corps, Porteur::tete, Porteur::gestionnaire}) {
        SCOPED_TRACE(static_cast<int>(porteur));
        // The answer waits until the test has let its own copy go.
        std::promise<void> copie_lachee;
        auto lachee = copie_lachee.get_future().share();
        ServeurHttpFactice serveur([lachee](const RequeteFactice&) {
            lachee.wait();
            return ReponseFactice{200, "corps"};
        });
        std::promise<reseau::ResultatHttp> issue;
        {
            auto c = std::make_optional(client());
            RequeteHttp requete{.url = serveur.base() + "/derniere"};
            if (porteur == Porteur::corps) {
                requete.recevoir_corps = [garde = *c](std::string_view) -> Resultat<void> {
                    (void)garde;
                    return {};
                };
            } else if (porteur == Porteur::tete) {
                requete.controler_tete = [garde = *c](const reseau::ReponseHttp&) -> std::optional<std::string> {
                    (void)garde;
                    return std::nullopt;
                };
            }
            std::optional<ClientHttp> dans_gestionnaire;
            if (porteur == Porteur::gestionnaire) dans_gestionnaire = *c;
            c->executer(std::move(requete),
                        asio::bind_executor(runtime.executeur(),
                                            [&issue, garde = std::move(dans_gestionnaire)](reseau::ResultatHttp r) {
                                                (void)garde;
                                                issue.set_value(std::move(r));
                                            }));
        }
        copie_lachee.set_value();
        auto futur = issue.get_future();
        ASSERT_EQ(futur.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        const auto reponse = futur.get();
        ASSERT_TRUE(reponse.has_value()) << reponse.error().message;
        EXPECT_EQ(reponse->statut, 200);
    }
}

// What a request brought (its callbacks and what they hold: a file to remove, a client) is gone by the time
// its caller hears the outcome, success or failure: a caller that sees an error finds nothing of the
// transfer left behind (a download's temporary file once outlived the error it reported).
TEST_F(ClientHttpLocal, RappelsRelachesAvantLaReponse) {
    ServeurHttpFactice serveur([](const RequeteFactice& r) {
        return r.cible == "/absente" ? ReponseFactice{404, "non"} : ReponseFactice{200, "corps"};
    });
    const ClientHttp c = client();
    for (const std::string chemin : {"/present", "/absente"}) {
        SCOPED_TRACE(chemin);
        auto marque = std::make_shared<int>(0);
        std::weak_ptr<int> vue = marque;
        RequeteHttp requete{.url = serveur.base() + chemin};
        requete.recevoir_corps = [marque](std::string_view) -> Resultat<void> { return {}; };
        requete.controler_tete = [marque = std::move(marque)](const reseau::ReponseHttp&) -> std::optional<std::string> {
            return std::nullopt;
        };
        std::promise<bool> relaches_avant;
        c.executer(std::move(requete), asio::bind_executor(runtime.executeur(), [&](reseau::ResultatHttp) {
                       relaches_avant.set_value(vue.expired());
                   }));
        auto futur = relaches_avant.get_future();
        ASSERT_EQ(futur.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_TRUE(futur.get());
    }
}

TEST_F(ClientHttpLocal, TailleDuCorpsEtControleDeLaTete) {
    ServeurHttpFactice serveur([](const RequeteFactice& r) {
        const std::string gros(4096, 'g');
        if (r.chemin() == "/annonce") return ReponseFactice{200, gros};
        if (r.chemin() == "/flux") return ReponseFactice{.statut = 200, .corps = gros, .fragmente = true};
        if (r.chemin() == "/absent") return ReponseFactice{404, gros};
        if (r.chemin() == "/coupe") return ReponseFactice{.statut = 200, .corps = "debut", .longueur_annoncee = 900};
        return ReponseFactice{200, "petit corps", {{"Content-Type", "image/png"}}};
    });
    const ClientHttp c = client();
    const auto annonce = executer(runtime, c, {.url = serveur.base() + "/annonce"});
    ASSERT_FALSE(annonce);
    EXPECT_EQ(annonce.error().genre, GenreErreurHttp::longueur_trop_grande);
    EXPECT_EQ(annonce.error().taille, 4096u);
    EXPECT_EQ(annonce.error().statut_recu, 200);
    const auto flux = executer(runtime, c, {.url = serveur.base() + "/flux"});
    ASSERT_FALSE(flux);
    EXPECT_EQ(flux.error().genre, GenreErreurHttp::corps_trop_grand);
    EXPECT_GT(flux.error().taille, 1024u);
    // Another status keeps the start of its body.
    const auto absent = executer(runtime, c, {.url = serveur.base() + "/absent"});
    ASSERT_TRUE(absent) << absent.error().message;
    EXPECT_EQ(absent->statut, 404);
    EXPECT_EQ(absent->corps, std::string(1024, 'g'));
    // A body that breaks off: the status had come.
    const auto coupe = executer(runtime, c, {.url = serveur.base() + "/coupe"});
    ASSERT_FALSE(coupe);
    EXPECT_EQ(coupe.error().statut_recu, 200);

    // The caller's own check of the head, before any of the body; not asked for an error status.
    int controles = 0;
    const auto controler = [&controles](const reseau::ReponseHttp& tete) -> std::optional<std::string> {
        ++controles;
        if (tete.entete("content-type") != "image/png") return "pas une image";
        return std::nullopt;
    };
    const auto refuse = executer(runtime, c, {.url = serveur.base() + "/annonce", .taille_max_corps = 1 << 20,
                                              .controler_tete = controler});
    ASSERT_FALSE(refuse);
    EXPECT_EQ(refuse.error().genre, GenreErreurHttp::arret_demande);
    EXPECT_EQ(refuse.error().message, "pas une image");
    EXPECT_TRUE(executer(runtime, c, {.url = serveur.base() + "/image", .controler_tete = controler}));
    EXPECT_EQ(executer(runtime, c, {.url = serveur.base() + "/absent", .controler_tete = controler})->statut, 404);
    EXPECT_EQ(controles, 2);

    // The body handed on piece by piece, or not read at all.
    std::string recu;
    const auto recepteur = [&recu](std::string_view morceau) -> Resultat<void> {
        recu += morceau;
        return {};
    };
    const auto recue = executer(runtime, c, {.url = serveur.base() + "/image", .recevoir_corps = recepteur});
    ASSERT_TRUE(recue);
    EXPECT_EQ(recu, "petit corps");
    EXPECT_EQ(recue->corps, "");
    const auto refusee = executer(runtime, c, {.url = serveur.base() + "/image",
                                               .recevoir_corps = [](std::string_view) -> Resultat<void> { return echec("disque plein"); }});
    EXPECT_EQ(refusee.error().genre, GenreErreurHttp::arret_demande);
    EXPECT_EQ(refusee.error().message, "disque plein");
    const auto tete = executer(runtime, c, {.url = serveur.base() + "/flux", .lire_corps = false});
    ASSERT_TRUE(tete) << tete.error().message;
    EXPECT_EQ(tete->statut, 200);
    EXPECT_EQ(tete->corps, "");
}

TEST_F(ClientHttpLocal, EnteteVideEnvoyeVide) {
    ServeurHttpFactice serveur([](const RequeteFactice&) { return ReponseFactice{204, ""}; });
    ASSERT_TRUE(executer(runtime, client(), {.url = serveur.base(), .entetes = {{"Referer", ""}}}));
    const auto entetes = serveur.requetes().at(0).entetes;
    EXPECT_TRUE(std::ranges::any_of(entetes, [](const auto& e) { return e.first == "referer" && e.second.empty(); }));
}

// An outside address (one another service handed us) is reached over https only and only when it is
// public once resolved; the tests' fakes on loopback pass only by the test-only permission.
TEST_F(ClientHttpLocal, DestinationsExterieures) {
    const auto& autorite = aides::autorite_tls();
    ServeurHttpFactice serveur(
        [](const RequeteFactice& r) {
            if (r.chemin() == "/vers-http") return ReponseFactice{302, "", {{"Location", "http://127.0.0.1:9/x"}}};
            if (r.chemin() == "/vers-prive") return ReponseFactice{302, "", {{"Location", "https://192.168.0.10/x"}}};
            return ReponseFactice{200, "public"};
        },
        autorite.serveur);
    reseau::OptionsClientHttp options;
    options.autorites_supplementaires = autorite.certificat_autorite.string();
    const auto sans_permission = ClientHttp::creer(options).value();
    options.destinations_locales_permises = {fmt::format("127.0.0.1:{}", serveur.port())};
    const auto avec_permission = ClientHttp::creer(options).value();

    // Our own requests to loopback are not outside ones: the rule does not apply.
    EXPECT_EQ(executer(runtime, sans_permission, {.url = serveur.base() + "/x"})->corps, "public");
    const auto connexions = serveur.connexions();
    const auto refusee = executer(runtime, sans_permission, {.url = serveur.base() + "/x", .destination_exterieure = true});
    ASSERT_FALSE(refusee);
    EXPECT_EQ(refusee.error().genre, GenreErreurHttp::destination_refusee);
    EXPECT_EQ(refusee.error().message, fmt::format("adresse locale ou privée refusée : 127.0.0.1:{}", serveur.port()));
    EXPECT_EQ(serveur.connexions(), connexions) << "refused before connecting";

    struct Cas { std::string url; GenreErreurHttp attendu; };
    const Cas cas[] = {
        {"http" + serveur.base().substr(5) + "/x", GenreErreurHttp::requete_invalide},
        {serveur.base() + "/vers-http", GenreErreurHttp::redirection_refusee},
        {serveur.base() + "/vers-prive", GenreErreurHttp::destination_refusee},
        {"https://169.254.169.254/latest/meta-data/", GenreErreurHttp::destination_refusee},
    };
    for (const auto& k : cas) {
        const auto r = executer(runtime, avec_permission, {.url = k.url, .destination_exterieure = true});
        ASSERT_FALSE(r) << k.url;
        EXPECT_EQ(r.error().genre, k.attendu) << k.url << " : " << r.error().message;
    }
    const auto permise = executer(runtime, avec_permission, {.url = serveur.base() + "/x", .destination_exterieure = true});
    ASSERT_TRUE(permise) << permise.error().message;
    EXPECT_EQ(permise->corps, "public");
}
