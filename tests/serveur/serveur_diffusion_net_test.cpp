// CTest labels: tsan
// The overlay server on loopback, driven by raw HTTP and WebSocket clients.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_future.hpp>

#include "aides/horloge_manuelle.hpp"
#include "aides/aides.hpp"
#include "aides/capture_journal.hpp"
#include "aides/client_local.hpp"
#include "aides/processus.hpp"
#include "lib/runtime.hpp"
#include "serveur/serveur_diffusion.hpp"

using aides::ClientWebSocket;
using aides::requete_http;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using aides::demarrer_sur_port_libre;

using aides::demarrer_avec;

class ServeurLocal : public ::testing::Test {
protected:
    void SetUp() override {
        aides::ecrire_fichier(dossier / "dist/index.html", "<!doctype html><title>accueil</title>");
        aides::ecrire_fichier(dossier / "dist/diffusion.html", "<!doctype html><title>QIV Diffusion</title>");
        aides::ecrire_fichier(dossier / "dist/assets/app.js", "console.log(1);");
        aides::ecrire_fichier(dossier / "prive.txt", "secret");
        serveur = ServeurDiffusion::nouveau(dossier / "dist", dossier / "medias");
        auto lie = demarrer_sur_port_libre(runtime, *serveur);
        ASSERT_TRUE(lie.has_value()) << lie.error();
        port = *lie;
    }
    void TearDown() override { serveur->arreter(); }

    Resultat<aides::ReponseBrute> get(std::string cible,
                                      std::vector<std::pair<std::string, std::string>> entetes = {}) {
        return requete_http(port, "GET", std::move(cible), std::move(entetes));
    }
    std::unique_ptr<ClientWebSocket> client(std::string chemin, ClientWebSocket::Options options = {}) {
        auto c = ClientWebSocket::connecter(port, std::move(chemin), std::move(options));
        EXPECT_TRUE(c.has_value()) << (c ? "" : c.error());
        return c ? std::move(*c) : nullptr;
    }
    std::string origine() const { return "http://127.0.0.1:" + std::to_string(port); }

    aides::DossierTemporaire dossier;
    Runtime runtime{2, 2};
    std::shared_ptr<ServeurDiffusion> serveur;
    std::uint16_t port = 0;
};

TEST_F(ServeurLocal, LeDossierMediasEstCreeEtLesAdressesPortentLePortLie) {
    EXPECT_TRUE(std::filesystem::is_directory(dossier / "medias"));
    EXPECT_EQ(serveur->port(), port);
    const auto p = std::to_string(port);
    EXPECT_EQ(serveur->url_medias(), "http://127.0.0.1:" + p + "/medias");
    EXPECT_EQ(serveur->url_diffusion(), "http://127.0.0.1:" + p + "/diffusion.html?role=diffusion&wsPort=" + p);
    // A second start answers the recorded port.
    auto encore = demarrer_sur_port_libre(runtime, *serveur);
    EXPECT_EQ(encore, port);
}

TEST_F(ServeurLocal, FichiersMediasSelonLeurType) {
    aides::ecrire_fichier(dossier / "medias/a.png", "\x89PNG\r\n\x1a\nimage");
    aides::ecrire_fichier(dossier / "medias/b.webm", "video-webm");
    aides::ecrire_fichier(dossier / "medias/c.mp3", "0123456789");
    aides::ecrire_fichier(dossier / "medias/d.txt", "texte");
    aides::ecrire_fichier(dossier / "medias/e.html", "<script>alert(1)</script>");
    aides::ecrire_fichier(dossier / "medias/f", "sans extension");
    std::filesystem::create_symlink(dossier / "prive.txt", dossier / "medias/lien.png");

    struct Cas {
        std::string cible;
        std::vector<std::pair<std::string, std::string>> entetes;
        int statut;
        std::string type;
        std::string corps;
    };
    const std::vector<Cas> cas = {
        {"/medias/a.png", {}, 200, "image/png", "\x89PNG\r\n\x1a\nimage"},
        {"/medias/b.webm", {}, 200, "video/webm", "video-webm"},
        {"/medias/b.webm", {{"Range", "bytes=2-5"}}, 206, "video/webm", "deo-"},
        {"/medias/c.mp3", {}, 200, "audio/mpeg", "0123456789"},
        {"/medias/c.mp3", {{"Range", "bytes=0-"}}, 206, "audio/mpeg", "0123456789"},
        {"/medias/c.mp3", {{"Range", "bytes=-3"}}, 206, "audio/mpeg", "789"},
        {"/medias/c.mp3", {{"Range", "bytes=5-1000"}}, 206, "audio/mpeg", "56789"},
        {"/medias/c.mp3", {{"Range", "bytes=5-99999999999999999999999"}}, 206, "audio/mpeg", "56789"},
        {"/medias/c.mp3", {{"Range", "bytes=20-"}}, 416, "", ""},
        {"/medias/d.txt", {}, 403, "text/plain; charset=utf-8", "Type de fichier non autorisé"},
        {"/medias/d.txt", {{"Range", "bytes=0-"}}, 403, "text/plain; charset=utf-8", "Type de fichier non autorisé"},
        {"/medias/e.html", {}, 403, "text/plain; charset=utf-8", "Type de fichier non autorisé"},
        {"/medias/e.html", {{"Range", "bytes=0-3"}}, 403, "text/plain; charset=utf-8", "Type de fichier non autorisé"},
        {"/medias/f", {}, 403, "text/plain; charset=utf-8", "Type de fichier non autorisé"},
        {"/medias/absent.png", {}, 404, "", ""},
        {"/medias", {}, 404, "", ""},
        {"/medias/", {}, 404, "", ""},
        // Escapes from the folder, plain, percent-encoded and through a link.
        {"/medias/../prive.txt", {}, 400, "", ""},
        {"/medias/%2e%2e/prive.txt", {}, 400, "", ""},
        {"/medias/..%2Fprive.txt", {}, 400, "", ""},
        {"/medias/%2E%2E%2fdist%2findex.html", {}, 400, "", ""},
        {"/medias/a.png%00.txt", {}, 400, "", ""},
        {"/medias/lien.png", {}, 404, "", ""},
    };
    aides::CaptureJournal journal;
    for (const auto& c : cas) {
        auto reponse = get(c.cible, c.entetes);
        ASSERT_TRUE(reponse.has_value()) << c.cible << " : " << reponse.error();
        EXPECT_EQ(reponse->statut, c.statut) << c.cible;
        EXPECT_EQ(reponse->corps, c.corps) << c.cible;
        if (!c.type.empty()) {
            EXPECT_EQ(reponse->entete("content-type"), c.type) << c.cible;
        }
        EXPECT_EQ(reponse->entete("cache-control"), std::nullopt) << c.cible;
    }
    EXPECT_TRUE(journal.contient("[Serveur] MIME non autorisé servi sur /medias : text/plain"));
    EXPECT_TRUE(journal.contient("[Serveur] MIME non autorisé servi sur /medias : text/html"));
    EXPECT_TRUE(journal.contient("[Serveur] MIME non autorisé servi sur /medias : application/octet-stream"));
}

TEST_F(ServeurLocal, PlagesEtRequetesConditionnelles) {
    aides::ecrire_fichier(dossier / "medias/v.mp4", std::string(200'000, 'v'));
    auto complet = get("/medias/v.mp4");
    ASSERT_TRUE(complet.has_value());
    EXPECT_EQ(complet->entete("accept-ranges"), "bytes");
    const auto etiquette = complet->entete("etag").value_or("");
    const auto date = complet->entete("last-modified").value_or("");
    ASSERT_FALSE(etiquette.empty());

    auto partiel = get("/medias/v.mp4", {{"Range", "bytes=100000-"}});
    ASSERT_TRUE(partiel.has_value());
    EXPECT_EQ(partiel->statut, 206);
    EXPECT_EQ(partiel->entete("content-range"), "bytes 100000-199999/200000");
    EXPECT_EQ(partiel->corps.size(), 100'000u);

    EXPECT_EQ(get("/medias/v.mp4", {{"If-None-Match", etiquette}})->statut, 304);
    EXPECT_EQ(get("/medias/v.mp4", {{"If-Modified-Since", date}})->statut, 304);
    EXPECT_EQ(get("/medias/v.mp4", {{"If-None-Match", "\"autre\""}})->statut, 200);
    // A range against a changed file is answered with the whole file.
    EXPECT_EQ(get("/medias/v.mp4", {{"Range", "bytes=0-1"}, {"If-Range", "\"autre\""}})->statut, 200);
    EXPECT_EQ(get("/medias/v.mp4", {{"Range", "bytes=0-1"}, {"If-Range", etiquette}})->statut, 206);

    auto tete = requete_http(port, "HEAD", "/medias/v.mp4");
    ASSERT_TRUE(tete.has_value()) << tete.error();
    EXPECT_EQ(tete->statut, 200);
    EXPECT_EQ(tete->entete("content-length"), "200000");
    EXPECT_EQ(requete_http(port, "DELETE", "/medias/v.mp4")->statut, 405);
}

TEST_F(ServeurLocal, PagesAvecRepliSurIndexEtSansCacheHtml) {
    struct Cas {
        std::string cible;
        int statut;
        std::string corps_contient;
        std::optional<std::string> cache;
    };
    const std::string sans_cache = "no-cache, no-store, must-revalidate";
    const std::vector<Cas> cas = {
        {"/diffusion.html?role=diffusion&wsPort=4321", 200, "QIV Diffusion", sans_cache},
        {"/", 200, "accueil", sans_cache},
        {"/a/b", 200, "accueil", sans_cache},
        {"/assets/app.js", 200, "console.log", std::nullopt},
        {"/assets/absent.js", 200, "accueil", sans_cache},
        {"/../prive.txt", 400, "", std::nullopt},
        {"/%2e%2e/prive.txt", 400, "", std::nullopt},
    };
    for (const auto& c : cas) {
        auto reponse = get(c.cible);
        ASSERT_TRUE(reponse.has_value()) << c.cible;
        EXPECT_EQ(reponse->statut, c.statut) << c.cible;
        EXPECT_THAT(reponse->corps, HasSubstr(c.corps_contient)) << c.cible;
        EXPECT_EQ(reponse->entete("cache-control"), c.cache) << c.cible;
    }
    EXPECT_EQ(get("/assets/app.js")->entete("content-type"), "text/javascript");
    EXPECT_EQ(requete_http(port, "POST", "/index.html")->statut, 405);

    std::filesystem::remove(dossier / "dist/index.html");
    auto sans_index = get("/a/b");
    EXPECT_EQ(sans_index->statut, 404);
    EXPECT_EQ(sans_index->corps, "");
}

TEST_F(ServeurLocal, ReglesCrossOrigin) {
    const std::vector<std::pair<std::string, std::string>> demande = {{"Access-Control-Request-Method", "POST"},
                                                                      {"Access-Control-Request-Headers", "content-type"}};
    for (const auto& o : {origine(), "http://localhost:" + std::to_string(port), std::string("qiv://localhost")}) {
        auto entetes = demande;
        entetes.emplace_back("Origin", o);
        auto reponse = requete_http(port, "OPTIONS", "/etat", entetes);
        ASSERT_TRUE(reponse.has_value());
        EXPECT_EQ(reponse->statut, 200) << o;
        EXPECT_EQ(reponse->corps, "");
        EXPECT_EQ(reponse->entete("access-control-allow-origin"), o);
        EXPECT_THAT(reponse->entete("access-control-allow-methods").value_or(""), HasSubstr("POST"));
        EXPECT_EQ(reponse->entete("access-control-allow-headers"), "content-type");
        EXPECT_EQ(reponse->entete("vary"), "Origin, Access-Control-Request-Method, Access-Control-Request-Headers");
    }
    for (const auto& o : {std::string("http://evil.example"), std::string("http://localhost:1420"), std::string("null")}) {
        auto entetes = demande;
        entetes.emplace_back("Origin", o);
        auto reponse = requete_http(port, "OPTIONS", "/etat", entetes);
        EXPECT_EQ(reponse->statut, 200) << o;
        EXPECT_EQ(reponse->entete("access-control-allow-origin"), std::nullopt) << o;
    }
    EXPECT_EQ(get("/", {{"Origin", "qiv://localhost"}})->entete("access-control-allow-origin"), "qiv://localhost");
    EXPECT_EQ(get("/", {{"Origin", "http://evil.example"}})->entete("access-control-allow-origin"), std::nullopt);
    EXPECT_EQ(get("/")->entete("access-control-allow-origin"), std::nullopt);
}

TEST_F(ServeurLocal, PostEtatRemplaceLeSnapshot) {
    const std::vector<std::pair<std::string, std::string>> json = {{"Content-Type", "application/json"}};
    auto ok = requete_http(port, "POST", "/etat", json, R"({"version":3,"fond":null})");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->statut, 200);
    EXPECT_EQ(ok->corps, "");
    EXPECT_EQ(*serveur->snapshot(), R"({"fond":null,"version":3})");

    // A body several socket reads long arrives whole.
    const std::string grand = R"({"a":")" + std::string(300'000, 'x') + R"(","b":1})";
    auto long_corps = requete_http(port, "POST", "/etat", json, grand);
    ASSERT_TRUE(long_corps.has_value()) << long_corps.error();
    EXPECT_EQ(long_corps->statut, 200);
    EXPECT_EQ(*serveur->snapshot(), grand);
    auto retour = requete_http(port, "POST", "/etat", json, R"({"version":3,"fond":null})");
    ASSERT_TRUE(retour.has_value());

    struct Cas {
        std::vector<std::pair<std::string, std::string>> entetes;
        std::string corps;
        int statut;
    };
    const std::vector<Cas> refus = {
        {{{"Content-Type", "text/plain"}}, R"({"a":1})", 415},
        {{}, R"({"a":1})", 415},
        {json, "pas du json", 400},
        {json, std::string(100'000, '[') + std::string(100'000, ']'), 400},
        // 6 MiB announced: refused on the header, before any body is read.
        {{{"Content-Type", "application/json"}, {"Content-Length", std::to_string(6 * 1024 * 1024)}}, "[1", 413},
    };
    for (const auto& c : refus) {
        auto reponse = requete_http(port, "POST", "/etat", c.entetes, c.corps);
        ASSERT_TRUE(reponse.has_value()) << reponse.error();
        EXPECT_EQ(reponse->statut, c.statut) << c.corps.substr(0, 20);
    }
    EXPECT_EQ(*serveur->snapshot(), R"({"fond":null,"version":3})");

    auto nul = requete_http(port, "POST", "/etat", json, "null");
    EXPECT_EQ(nul->statut, 200);
    auto c = client("/etat");
    EXPECT_EQ(c->lire(), "null");

    EXPECT_EQ(requete_http(port, "PUT", "/etat")->statut, 405);
    EXPECT_EQ(requete_http(port, "POST", "/costream")->statut, 405);
    EXPECT_EQ(get("/etat")->statut, 400);
}

TEST_F(ServeurLocal, OrigineDesWebSockets) {
    for (const std::string chemin : {"/etat", "/costream"}) {
        for (const auto& o : {std::optional<std::string>(), std::optional(origine()),
                              std::optional("http://localhost:" + std::to_string(port)),
                              std::optional<std::string>("qiv://localhost")}) {
            auto c = ClientWebSocket::connecter(port, chemin, {.origine = o});
            EXPECT_TRUE(c.has_value()) << chemin << " " << o.value_or("(sans)");
        }
        for (const std::string o : {"http://evil.example", "http://127.0.0.1:1", "null"}) {
            auto c = ClientWebSocket::connecter(port, chemin, {.origine = o});
            ASSERT_FALSE(c.has_value()) << chemin << " " << o;
            EXPECT_EQ(c.error(), "statut 403");
        }
    }
}

TEST_F(ServeurLocal, RelaisEtatValeursStockeesPuisPubliees) {
    auto premier = client("/etat");
    EXPECT_EQ(premier->lire(), R"({"cadreWidget":null,"fond":null,"version":0,"widgets":[]})");
    EXPECT_EQ(premier->lire(std::chrono::milliseconds(200)), std::nullopt);

    serveur->pousser_snapshot(Json{{"version", 3}, {"fond", nullptr}});
    serveur->pousser_overlays(Json{{"__overlays", nullptr}});
    serveur->pousser_chat(Json{{"__chat", {{"messages", Json::array()}}}});
    serveur->publier_etat(Json{{"__inputViewer", 1}});

    auto second = client("/etat");
    EXPECT_EQ(second->lire(), R"({"fond":null,"version":3})");
    EXPECT_EQ(second->lire(), R"({"__overlays":null})");
    EXPECT_EQ(second->lire(), R"({"__chat":{"messages":[]}})");
    serveur->publier_etat(Json{{"__vellimo", {{"z", 1}, {"a", 2}}}});
    EXPECT_EQ(second->lire(), R"({"__vellimo":{"a":2,"z":1}})");

    // A client reads every publication in order; client frames get no answer.
    ASSERT_TRUE(second->envoyer("bonjour"));
    ASSERT_TRUE(second->envoyer_binaire("\x01\x02"));
    EXPECT_EQ(second->ping("abc"), "abc");
    serveur->pousser_snapshot(Json{{"version", 4}});
    EXPECT_EQ(second->lire(), R"({"version":4})");
}

TEST_F(ServeurLocal, UnClientEnRetardRepartAussitotSansAttendreUnPing) {
    auto lent = client("/etat");
    ASSERT_TRUE(lent->lire());  // the stored snapshot
    serveur->pousser_overlays(Json{{"__overlays", "courant"}});
    // Far more than the ring holds and than the socket buffers take: the relay falls behind.
    const std::string gros(50'000, 'x');
    for (int i = 0; i < 400; ++i) serveur->pousser_snapshot(Json{{"i", i}, {"p", gros}});
    serveur->pousser_snapshot(Json{{"i", "dernier"}});
    // The relay keeps sending without any frame from the client: the current state arrives, the
    // overlays value included although the ring no longer holds it.
    bool dernier = false;
    bool overlays = false;
    int lus = 0;
    for (; lus < 500 && !dernier; ++lus) {
        auto message = lent->lire(std::chrono::seconds(10));
        ASSERT_TRUE(message.has_value()) << "après " << lus << " messages";
        dernier = *message == R"({"i":"dernier"})";
        overlays = overlays || *message == R"({"__overlays":"courant"})";
    }
    EXPECT_TRUE(dernier);
    EXPECT_TRUE(overlays);
    EXPECT_LT(lus, 400);  // values were skipped, not queued
}

TEST_F(ServeurLocal, UnClientQuiLitSuitLOrdreDesPublicationsSansDoublon) {
    // Values larger than the socket takes at once, pushed by POST (published on a server worker) and
    // by a thread of the program, while the client reads: part of a write goes out from the publisher,
    // the rest from the relay task, and newer values must never overtake or repeat what is still being
    // written (skipping to the current state is allowed, going back is not).
    auto c = client("/etat");
    ASSERT_TRUE(c->lire());
    const std::string gros(200'000, 'z');
    const std::vector<std::pair<std::string, std::string>> json = {{"Content-Type", "application/json"}};
    std::atomic<int> suivant{0};
    std::mutex ordre;  // one number, one publication: the ring's order is the numbers' order
    auto publier = [&](bool par_post) {
        for (;;) {
            std::lock_guard verrou(ordre);
            const int i = suivant++;
            if (i >= 300) return;
            auto texte = R"({"i":)" + std::to_string(i) + R"(,"p":")" + gros + R"("})";
            if (par_post) EXPECT_EQ(requete_http(port, "POST", "/etat", json, texte)->statut, 200);
            else serveur->pousser_snapshot_texte(std::make_shared<const std::string>(std::move(texte)));
        }
    };
    std::thread a(publier, true);
    std::thread b(publier, false);
    int precedent = -1;
    while (precedent < 299) {
        auto message = c->lire(std::chrono::seconds(10));
        ASSERT_TRUE(message.has_value()) << "après " << precedent;
        const auto valeur = Json::parse(*message);
        const int i = valeur.at("i").get<int>();
        ASSERT_GT(i, precedent);
        EXPECT_EQ(valeur.at("p").get_ref<const std::string&>().size(), gros.size());
        precedent = i;
    }
    a.join();
    b.join();
    EXPECT_EQ(c->lire(std::chrono::milliseconds(200)), std::nullopt);
}

TEST_F(ServeurLocal, UnClientBloqueNeRalentitPasLesAutres) {
    // Handshake done, then never reads.
    auto bloque = client("/etat");
    auto vif = client("/etat");
    ASSERT_TRUE(vif->lire());
    const std::string gros(50'000, 'y');
    for (int i = 0; i < 600; ++i) {
        serveur->pousser_snapshot(Json{{"i", i}, {"p", gros}});
        if (i % 100 == 99) {
            // The lively client keeps up while the other one holds its unread frames.
            std::optional<std::string> message;
            do {
                message = vif->lire(std::chrono::seconds(10));
                ASSERT_TRUE(message.has_value());
            } while (message->find("\"i\":" + std::to_string(i) + ",") == std::string::npos);
        }
    }
    EXPECT_EQ(serveur->canal_etat().nombre_abonnes(), 2u);
}

TEST_F(ServeurLocal, RelaisCostream) {
    auto a = client("/costream");
    auto b = client("/costream");
    ASSERT_TRUE(a->envoyer(R"({"type":"x","a":1.50})"));
    EXPECT_EQ(a->lire(), R"({"a":1.5,"type":"x"})");
    EXPECT_EQ(b->lire(), R"({"a":1.5,"type":"x"})");

    ASSERT_TRUE(b->envoyer("hello"));
    ASSERT_TRUE(b->envoyer_binaire(R"({"binaire":true})"));
    ASSERT_TRUE(b->envoyer("\"texte\""));
    EXPECT_EQ(a->lire(), R"("texte")");
    EXPECT_EQ(b->lire(), R"("texte")");

    auto tard = client("/costream");
    EXPECT_EQ(tard->lire(std::chrono::milliseconds(300)), std::nullopt);
}

TEST(DemarrageServeur, PortOccupeParUnAutreProgramme) {
    aides::DossierTemporaire dossier;
    Runtime runtime{2, 2};
    asio::io_context contexte;
    // Another program of this machine (here: the test itself) listens on the preferred port.
    asio::ip::tcp::acceptor autre(contexte, {asio::ip::address_v4::loopback(), 0});
    const auto prefere = autre.local_endpoint().port();
    int terminaisons = 0;
    OptionsDemarrage options{
        .port_prefere = prefere,
        .liberation = {.instance_sur_port = [](std::uint16_t) { return std::optional<std::uint32_t>(); },
                       .terminer = [&](std::uint32_t) { ++terminaisons; }},
    };
    aides::CaptureJournal journal;
    auto serveur = ServeurDiffusion::nouveau(std::nullopt, dossier / "medias");
    auto lie = demarrer_avec(runtime, *serveur, options);
    ASSERT_TRUE(lie.has_value()) << lie.error();
    EXPECT_NE(*lie, prefere);
    EXPECT_EQ(terminaisons, 0);
    EXPECT_TRUE(autre.is_open());
    const auto p = std::to_string(prefere);
    EXPECT_TRUE(journal.contient("[Serveur] Port " + p + " occupé (Address already in use), tentative de libération..."));
    EXPECT_TRUE(journal.contient("[Serveur] Port " + p + " toujours occupé (Address already in use), fallback sur port libre"));
    EXPECT_FALSE(journal.contient("Tuage"));
    EXPECT_TRUE(journal.contient("[Serveur] Diffusion démarrée sur http://127.0.0.1:" + std::to_string(*lie)));
    const auto l = std::to_string(*lie);
    EXPECT_EQ(serveur->url_diffusion(), "http://127.0.0.1:" + l + "/diffusion.html?role=diffusion&wsPort=" + l);
    serveur->arreter();
}

TEST(DemarrageServeur, PingsReguliersSansDeconnexionDuClientMuet) {
    aides::DossierTemporaire dossier;
    Runtime runtime{2, 2};
    // The server's waits read a clock the test moves: each period that passes is one ping.
    auto horloge = std::make_shared<aides::HorlogeManuelle>();
    auto serveur = ServeurDiffusion::nouveau(std::nullopt, dossier / "medias");
    OptionsDemarrage options{.port_prefere = aides::port_libre(), .liberation = {}, .horloge = horloge};
    auto lie = demarrer_avec(runtime, *serveur, options);
    ASSERT_TRUE(lie.has_value());
    // A new connection's relay waits for its next ping (and for its own end) once the one before is gone.
    const auto connecter = [&](const std::string& chemin) {
        EXPECT_TRUE(aides::attendre_que([&] { return horloge->attentes() == 0; }, std::chrono::seconds(10))) << chemin;
        auto c = ClientWebSocket::connecter(*lie, chemin);
        EXPECT_TRUE(aides::attendre_que([&] { return horloge->attentes() >= 2; }, std::chrono::seconds(10))) << chemin;
        return c;
    };
    for (const std::string chemin : {"/etat", "/costream"}) {
        auto c = connecter(chemin);
        ASSERT_TRUE(c.has_value());
        if (chemin == "/etat") {
            ASSERT_TRUE((*c)->lire());
        }
        // The client answers the pings (its WebSocket layer does) but sends nothing of its own.
        for (int n = 1; n <= 3; ++n) {
            horloge->avancer(options.periode_ping);
            EXPECT_TRUE((*c)->attendre_pings(n)) << chemin << " : ping " << n;
        }
    }
    // A client that never reads (so never answers a ping) stays connected: pushes still reach it.
    auto muet = connecter("/etat");
    ASSERT_TRUE(muet.has_value());
    horloge->avancer(10 * options.periode_ping);
    serveur->pousser_chat(Json{{"__chat", "toujours là"}});
    EXPECT_EQ((*muet)->lire(), R"({"cadreWidget":null,"fond":null,"version":0,"widgets":[]})");
    std::optional<std::string> message;
    do {
        message = (*muet)->lire();
    } while (message && *message != R"({"__chat":"toujours là"})");
    EXPECT_TRUE(message.has_value());
    serveur->arreter();
}

TEST(DemarrageServeur, ErreursDeDemarrage) {
    aides::DossierTemporaire dossier;
    Runtime runtime{2, 2};
    aides::ecrire_fichier(dossier / "medias", "un fichier à la place du dossier");
    auto serveur = ServeurDiffusion::nouveau(std::nullopt, dossier / "medias");
    auto lie = demarrer_sur_port_libre(runtime, *serveur);
    ASSERT_FALSE(lie.has_value());
    EXPECT_THAT(lie.error(), HasSubstr("Impossible de créer le dossier médias : "));
    EXPECT_EQ(serveur->port(), std::nullopt);
}

}  // namespace
