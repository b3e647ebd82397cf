// The overlay server against hostile pages and crowded machines: requests for another host name (DNS
// rebinding) and writes from foreign origins, idle connections by the thousand under a low descriptor
// limit, a client that stops reading, a hundred "/etat" readers that stop reading while large states are
// pushed, a stop with many open connections, and the co-stream relay under a fast publisher with a client
// that stalls.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <charconv>
#include <thread>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <fmt/format.h>

#include "aides/aides.hpp"
#include "aides/capture_journal.hpp"
#include "aides/client_local.hpp"
#include "aides/horloge_manuelle.hpp"
#include "aides/processus.hpp"
#include "aides/socket_brute.hpp"
#include "lib/runtime.hpp"
#include "serveur/serveur_diffusion.hpp"

using aides::ClientWebSocket;
using aides::requete_http;
using aides::SocketBrute;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

std::size_t descripteurs_ouverts() {
    std::size_t n = 0;
    for (const auto& entree : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entree;
        ++n;
    }
    return n;
}

class Protection : public ::testing::Test {
protected:
    void demarrer(OptionsDemarrage options = {}) {
        aides::ecrire_fichier(dossier / "dist/index.html", "<!doctype html><title>accueil</title>");
        aides::ecrire_fichier(dossier / "medias/a.png", "\x89PNG\r\n\x1a\nimage");
        serveur = ServeurDiffusion::nouveau(dossier / "dist", dossier / "medias");
        options.port_prefere = aides::port_libre();
        options.liberation = {};
        auto lie = aides::demarrer_avec(runtime, *serveur, options);
        ASSERT_TRUE(lie.has_value()) << lie.error();
        port = *lie;
    }
    void TearDown() override {
        if (serveur) serveur->arreter();
    }
    std::string hote() const { return "127.0.0.1:" + std::to_string(port); }

    aides::DossierTemporaire dossier;
    Runtime runtime{2, 2};
    std::shared_ptr<ServeurDiffusion> serveur;
    std::uint16_t port = 0;
};

TEST_F(Protection, HoteEtrangerEtEcrituresDUneAutreOrigineRefusesSansRienChanger) {
    ASSERT_NO_FATAL_FAILURE(demarrer());
    serveur->pousser_snapshot(Json{{"version", 1}});
    const auto stocke = *serveur->snapshot();
    const std::string p = std::to_string(port);
    const std::string json = R"({"version":666})";
    struct Cas {
        std::string methode;
        std::string cible;
        std::vector<std::pair<std::string, std::string>> entetes;
        int statut;
    };
    const std::vector<Cas> cas = {
        // A rebound name, on every route.
        {"GET", "/", {{"Host", "evil.example:" + p}}, 403},
        {"GET", "/medias/a.png", {{"Host", "evil.example:" + p}}, 403},
        {"POST", "/etat", {{"Host", "evil.example:" + p}, {"Content-Type", "application/json"}, {"Origin", "http://evil.example:" + p}}, 403},
        {"POST", "/etat", {{"Host", "evil.example:" + p}, {"Content-Type", "application/json"}}, 403},
        {"OPTIONS", "/etat", {{"Host", "evil.example:" + p}}, 403},
        {"GET", "/", {{"Host", "127.0.0.1:1"}}, 403},
        {"GET", "/", {{"Host", ""}}, 403},
        // A write from another site's page, whatever its Host.
        {"POST", "/etat", {{"Content-Type", "application/json"}, {"Origin", "http://evil.example"}}, 403},
        {"POST", "/etat", {{"Content-Type", "application/json"}, {"Origin", "http://127.0.0.1:1"}}, 403},
        {"POST", "/etat", {{"Content-Type", "application/json"}, {"Origin", "null"}}, 403},
    };
    for (const auto& c : cas) {
        auto reponse = requete_http(port, c.methode, c.cible, c.entetes, c.methode == "POST" ? json : "");
        ASSERT_TRUE(reponse.has_value()) << c.methode << " " << c.cible << " : " << reponse.error();
        EXPECT_EQ(reponse->statut, c.statut) << c.methode << " " << c.cible << " " << c.entetes.front().second;
        EXPECT_THAT(reponse->corps, Not(HasSubstr("image"))) << c.cible;
    }
    EXPECT_EQ(*serveur->snapshot(), stocke);

    // The WebSocket upgrade under a rebound name (and an Origin of that name, as a browser sends it).
    for (const std::string chemin : {"/etat", "/costream"}) {
        auto c = ClientWebSocket::connecter(port, chemin, {.origine = std::nullopt, .hote = "evil.example:" + p});
        ASSERT_FALSE(c.has_value()) << chemin;
        EXPECT_EQ(c.error(), "statut 403");
    }

    // The loopback names the server is reached by, and writes from its own origins or none.
    const std::vector<std::string> hotes = {"127.0.0.1:" + p, "localhost:" + p, "[::1]:" + p};
    for (const auto& h : hotes) {
        EXPECT_EQ(requete_http(port, "GET", "/medias/a.png", {{"Host", h}})->statut, 200) << h;
        auto c = ClientWebSocket::connecter(port, "/etat", {.origine = std::nullopt, .hote = h});
        EXPECT_TRUE(c.has_value()) << h;
    }
    int version = 10;
    for (const auto& origine : std::vector<std::optional<std::string>>{
             std::nullopt, "http://127.0.0.1:" + p, "http://localhost:" + p, std::string("qiv://localhost")}) {
        std::vector<std::pair<std::string, std::string>> entetes = {{"Host", "localhost:" + p},
                                                                    {"Content-Type", "application/json"}};
        if (origine) entetes.emplace_back("Origin", *origine);
        const auto corps = fmt::format(R"({{"version":{}}})", ++version);
        EXPECT_EQ(requete_http(port, "POST", "/etat", entetes, corps)->statut, 200) << origine.value_or("(sans)");
        EXPECT_EQ(*serveur->snapshot(), corps);
    }
}

TEST_F(Protection, ArretTermineRelaisEtSessionsOuverts) {
    ASSERT_NO_FATAL_FAILURE(demarrer());
    std::vector<std::unique_ptr<ClientWebSocket>> relais;
    for (int i = 0; i < 20; ++i) {
        auto c = ClientWebSocket::connecter(port, i % 2 ? "/etat" : "/costream");
        ASSERT_TRUE(c.has_value()) << c.error();
        if (i % 2) ASSERT_TRUE((*c)->lire());  // the stored snapshot
        relais.push_back(std::move(*c));
    }
    // HTTP sessions: some kept alive after an exchange, some that have not sent their request yet.
    std::vector<std::unique_ptr<SocketBrute>> sessions;
    for (int i = 0; i < 30; ++i) {
        auto s = std::make_unique<SocketBrute>(port);
        ASSERT_TRUE(s->connecte());
        if (i % 2 == 0) {
            ASSERT_TRUE(s->envoyer("GET /medias/a.png HTTP/1.1\r\nHost: " + hote() + "\r\n\r\n"));
            auto reponse = s->lire_reponse(std::chrono::seconds(10));
            ASSERT_TRUE(reponse.has_value());
            ASSERT_THAT(*reponse, HasSubstr("200 OK"));
        }
        sessions.push_back(std::move(s));
    }
    ASSERT_TRUE(aides::attendre_que([&] { return serveur->connexions_ouvertes() == 50; }, std::chrono::seconds(10)))
        << serveur->connexions_ouvertes();
    EXPECT_EQ(serveur->canal_etat().nombre_abonnes(), 10u);
    EXPECT_EQ(serveur->canal_costream().nombre_abonnes(), 10u);

    serveur->arreter();
    EXPECT_EQ(serveur->port(), std::nullopt);
    EXPECT_TRUE(aides::attendre_que([&] { return serveur->connexions_ouvertes() == 0; }, std::chrono::seconds(10)))
        << serveur->connexions_ouvertes();
    for (auto& s : sessions) EXPECT_TRUE(s->lire_jusqu_a_la_fin(std::chrono::seconds(5)).has_value());
    for (auto& c : relais) EXPECT_EQ(c->lire(std::chrono::seconds(5)), std::nullopt);
    EXPECT_EQ(serveur->canal_etat().nombre_abonnes(), 0u);
    EXPECT_EQ(serveur->canal_costream().nombre_abonnes(), 0u);
    // New connections are refused once the listener is closed.
    EXPECT_TRUE(aides::attendre_que([&] { return !requete_http(port, "GET", "/").has_value(); },
                                    std::chrono::seconds(5)));
}

TEST_F(Protection, UnClientQuiNeLitPlusEstCoupeALaFinDuDelaiDEcriture) {
    ASSERT_NO_FATAL_FAILURE(demarrer({.delai_ecriture = std::chrono::seconds(2)}));
    // Far larger than what the socket buffers take (a sparse file: nothing is written to disk).
    constexpr std::uintmax_t taille = 256ull * 1024 * 1024;
    aides::ecrire_fichier(dossier / "medias/gros.mp4", "");
    std::filesystem::resize_file(dossier / "medias/gros.mp4", taille);

    SocketBrute muet(port, 4096);
    ASSERT_TRUE(muet.connecte());
    ASSERT_TRUE(muet.envoyer("GET /medias/gros.mp4 HTTP/1.1\r\nHost: " + hote() + "\r\n\r\n"));
    ASSERT_TRUE(aides::attendre_que([&] { return serveur->connexions_ouvertes() == 1; }, std::chrono::seconds(5)));
    // Another client is served meanwhile.
    auto servi = requete_http(port, "GET", "/medias/a.png");
    ASSERT_TRUE(servi.has_value());
    EXPECT_EQ(servi->statut, 200);
    // The silent one is cut off: its connection ends before the whole file went out.
    EXPECT_TRUE(aides::attendre_que([&] { return serveur->connexions_ouvertes() == 0; }, std::chrono::seconds(20)));
    auto recu = muet.lire_jusqu_a_la_fin(std::chrono::seconds(20));
    ASSERT_TRUE(recu.has_value());
    EXPECT_THAT(*recu, HasSubstr("200 OK"));
    EXPECT_LT(recu->size(), taille);
}

TEST_F(Protection, CentLecteursBloquesCoupesSansRetenirLesGrandsEtats) {
    aides::CaptureJournal journal;
    auto horloge = std::make_shared<aides::HorlogeManuelle>();
    ASSERT_NO_FATAL_FAILURE(demarrer({.horloge = horloge}));
    const auto delai_ecriture = OptionsDemarrage{}.delai_ecriture;

    // A hundred clients complete the handshake with the smallest receive buffer and never read again.
    std::vector<std::unique_ptr<SocketBrute>> bloques;
    for (int i = 0; i < 100; ++i) {
        auto s = std::make_unique<SocketBrute>(port, 4096);
        ASSERT_TRUE(s->connecte());
        ASSERT_TRUE(s->envoyer(aides::poignee_de_main_ws(port, "/etat")));
        bloques.push_back(std::move(s));
    }
    auto vif = ClientWebSocket::connecter(port, "/etat");
    ASSERT_TRUE(vif.has_value()) << vif.error();
    ASSERT_TRUE((*vif)->lire());  // the stored snapshot
    ASSERT_TRUE(aides::attendre_que([&] { return serveur->canal_etat().nombre_abonnes() == 101; }, std::chrono::seconds(20)));

    // States far larger than the blocked sockets take, pushed in bursts the lively reader reads in full:
    // every one reaches it in order, none skipped, while the others hold theirs unread.
    const std::string remplissage(300 * 1024, 'e');
    constexpr int total = 192;
    constexpr int rafale = 16;
    std::vector<std::weak_ptr<const std::string>> publies;
    for (int i = 0; i < total; i += rafale) {
        for (int j = i; j < i + rafale; ++j) {
            auto texte = std::make_shared<const std::string>(fmt::format(R"({{"i":{},"p":"{}"}})", j, remplissage));
            publies.push_back(texte);
            serveur->pousser_snapshot_texte(std::move(texte));
        }
        for (int j = i; j < i + rafale; ++j) {
            const auto message = (*vif)->lire(std::chrono::seconds(30));
            ASSERT_TRUE(message.has_value()) << "valeur " << j;
            ASSERT_TRUE(message->starts_with(fmt::format(R"({{"i":{},)", j))) << message->substr(0, 20);
        }
    }
    // The values the ring has let go of that something still holds: at most the one each blocked reader
    // is writing.
    const auto retenues = [&] {
        std::size_t n = 0;
        for (std::size_t i = 0; i + CanalDiffusion::capacite < publies.size(); ++i) n += !publies[i].expired();
        return n;
    };
    EXPECT_LE(retenues(), bloques.size());

    // Once they have taken nothing for the write delay, the blocked readers are cut off and let go of
    // what they held; the lively one, with nothing waiting for it, stays.
    horloge->avancer(delai_ecriture);
    ASSERT_TRUE(aides::attendre_que([&] { return serveur->canal_etat().nombre_abonnes() == 1 && retenues() == 0; },
                                    std::chrono::seconds(30)))
        << serveur->canal_etat().nombre_abonnes() << " abonnés, " << retenues() << " valeurs retenues";
    EXPECT_TRUE(journal.contient("[Serveur] Client WebSocket /etat : rien lu en 30000 ms, déconnecté"));
    for (std::size_t i = 0; i < 3; ++i) {
        const auto recu = bloques[i]->lire_jusqu_a_la_fin(std::chrono::seconds(20));
        ASSERT_TRUE(recu.has_value()) << "client " << i;
        EXPECT_THAT(*recu, HasSubstr("101 Switching Protocols"));
    }
    serveur->pousser_snapshot(Json{{"i", "apres"}});
    EXPECT_EQ((*vif)->lire(), R"({"i":"apres"})");
}

// Opens N connections to a port, says "pret", and holds them until it is killed: a crowd of idle
// clients in a process of its own, whose descriptors do not count against this one's limit.
constexpr std::string_view foule_python = R"(
import resource, signal, socket, sys
souple, dure = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (dure, dure))
port, n = int(sys.argv[1]), int(sys.argv[2])
ouvertes = []
for i in range(n):
    s = socket.socket()
    s.connect(('127.0.0.1', port))
    ouvertes.append(s)
print('pret', flush=True)
# Holds on until the test ends it (two minutes at most if it never does).
signal.sigtimedwait([signal.SIGTERM], 120)
)";

TEST_F(Protection, DeuxMilleConnexionsInactivesSousUneLimiteDe1024Descripteurs) {
    rlimit avant{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &avant), 0);
    // Only a privileged process can raise a hard limit that the machine set lower.
    if (avant.rlim_max < 2100) {
        GTEST_SKIP() << aides::hors_de_portee << "limite dure de descripteurs trop basse pour la foule : " << avant.rlim_max;
    }
    rlimit basse = avant;
    basse.rlim_cur = 1024;
    ASSERT_EQ(::prlimit(0, RLIMIT_NOFILE, &basse, nullptr), 0);
    struct Restaurer {
        rlimit limite;
        ~Restaurer() { ::prlimit(0, RLIMIT_NOFILE, &limite, nullptr); }
    } restaurer{avant};

    ASSERT_NO_FATAL_FAILURE(demarrer({.delai_entetes = std::chrono::seconds(1)}));
    const auto base = descripteurs_ouverts();
    aides::ecrire_fichier(dossier / "foule.py", std::string(foule_python));
    aides::Processus foule({"/usr/bin/python3", (dossier / "foule.py").string(), std::to_string(port), "2000"});
    ASSERT_TRUE(aides::attendre_que([&] { return foule.sortie().find("pret") != std::string::npos; },
                                    std::chrono::seconds(30)))
        << foule.erreurs();

    // A normal request gets an answer at once: served, or refused with 503 while the server is full.
    SocketBrute normal(port);
    ASSERT_TRUE(normal.connecte());
    ASSERT_TRUE(normal.envoyer("GET / HTTP/1.1\r\nHost: " + hote() + "\r\n\r\n"));
    const auto reponse = normal.lire_reponse(std::chrono::seconds(2));
    ASSERT_TRUE(reponse.has_value());
    EXPECT_TRUE(reponse->starts_with("HTTP/1.1 200") || reponse->starts_with("HTTP/1.1 503")) << *reponse;
    EXPECT_LE(serveur->connexions_ouvertes(), 1024u);

    // The idle ones time out (they never sent a request) and every descriptor comes back.
    EXPECT_TRUE(aides::attendre_que([&] { return serveur->connexions_ouvertes() == 0 && descripteurs_ouverts() <= base + 1; },
                                    std::chrono::seconds(20)))
        << serveur->connexions_ouvertes() << " connexions, " << descripteurs_ouverts() << " descripteurs (" << base << " avant)";
    EXPECT_EQ(requete_http(port, "GET", "/")->statut, 200);
}

// A "/costream" client with its own context (run by its own thread): it reads until it has `attendus`
// messages or its connection ends, and notes the order of what it got and how it ended.
struct ClientCostream {
    asio::io_context contexte;
    websocket::stream<beast::tcp_stream> ws{contexte};
    std::vector<int> recus;
    websocket::close_reason fermeture;
    boost::system::error_code erreur;

    bool connecter(std::uint16_t port) {
        boost::system::error_code ec;
        beast::get_lowest_layer(ws).connect(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), port), ec);
        if (!ec) ws.handshake("127.0.0.1:" + std::to_string(port), "/costream", ec);
        return !ec;
    }

    asio::awaitable<void> lire(std::size_t attendus) {
        beast::flat_buffer tampon;
        while (recus.size() < attendus) {
            auto [ec, n] = co_await ws.async_read(tampon, asio::as_tuple(asio::use_awaitable));
            if (ec) {
                erreur = ec;
                fermeture = ws.reason();
                break;
            }
            // {"i":N,"p":"…"}: the number is all the test needs.
            const auto texte = static_cast<const char*>(tampon.cdata().data());
            int i = -1;
            std::from_chars(texte + 5, texte + tampon.size(), i);
            recus.push_back(i);
            tampon.consume(tampon.size());
        }
    }
};

TEST_F(Protection, CostreamToutDansLOrdreOuDeconnecteAvecLaRaison) {
    ASSERT_NO_FATAL_FAILURE(demarrer());
    constexpr std::size_t total = 20'000;
    ClientCostream publieur, rapide, bloque;
    for (auto* c : {&publieur, &rapide, &bloque}) ASSERT_TRUE(c->connecter(port));

    // The publisher sends 5,000 messages of 2 KB a second (bursts of 50 every 10 ms) and reads its own
    // messages back, as every "/costream" client does; the fast reader reads as fast as it can; the
    // third one does not read at all until both are done.
    auto publier = [&]() -> asio::awaitable<void> {
        const std::string charge(2000, 'c');
        asio::steady_timer cadence(publieur.contexte);
        auto prochain = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < total; ++i) {
            if (i % 50 == 0) {
                prochain += std::chrono::milliseconds(10);
                cadence.expires_at(prochain);
                co_await cadence.async_wait(asio::use_awaitable);
            }
            // A busy machine may slow this thread's own reading: the publisher keeps no more than 500 of
            // its messages unread, so that the relay never takes it for a client that fell behind.
            while (i - publieur.recus.size() >= 500) {
                cadence.expires_after(std::chrono::milliseconds(1));
                co_await cadence.async_wait(asio::use_awaitable);
            }
            const auto message = fmt::format(R"({{"i":{},"p":"{}"}})", i, charge);
            publieur.ws.text(true);
            auto [ec, n] = co_await publieur.ws.async_write(asio::buffer(message), asio::as_tuple(asio::use_awaitable));
            if (ec) co_return;
        }
    };
    asio::co_spawn(publieur.contexte, publieur.lire(total), asio::detached);
    asio::co_spawn(publieur.contexte, publier(), asio::detached);
    asio::co_spawn(rapide.contexte, rapide.lire(total), asio::detached);
    std::thread fil_publieur([&] { publieur.contexte.run_for(std::chrono::seconds(90)); });
    std::thread fil_rapide([&] { rapide.contexte.run_for(std::chrono::seconds(90)); });
    fil_publieur.join();
    fil_rapide.join();
    ASSERT_EQ(rapide.recus.size(), total) << rapide.erreur.message();
    ASSERT_EQ(publieur.recus.size(), total) << publieur.erreur.message();
    for (const auto* c : {&rapide, &publieur}) {
        for (std::size_t i = 0; i < total; ++i) ASSERT_EQ(c->recus[i], static_cast<int>(i));
    }

    // Now the stalled client reads what it was given: a gapless beginning, then why it was cut off.
    asio::co_spawn(bloque.contexte, bloque.lire(SIZE_MAX), asio::detached);
    bloque.contexte.run_for(std::chrono::seconds(60));
    EXPECT_LT(bloque.recus.size(), total);
    for (std::size_t i = 0; i < bloque.recus.size(); ++i) ASSERT_EQ(bloque.recus[i], static_cast<int>(i));
    EXPECT_EQ(bloque.erreur, websocket::error::closed) << bloque.erreur.message();
    EXPECT_EQ(bloque.fermeture.code, websocket::close_code::policy_error);
    EXPECT_THAT(std::string(bloque.fermeture.reason.data(), bloque.fermeture.reason.size()), HasSubstr("trop lent"));
    EXPECT_TRUE(aides::attendre_que([&] { return serveur->canal_costream().nombre_abonnes() == 2; },
                                    std::chrono::seconds(10)));
}

}  // namespace
