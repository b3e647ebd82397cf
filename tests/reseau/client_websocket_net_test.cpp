// CTest labels: tsan
// The WebSocket client against the loopback obs-websocket fake (a plain WebSocket server for this):
// batches of texts, and frames taken without waiting.

#include <gtest/gtest.h>

#include <boost/asio/strand.hpp>
#include <boost/asio/use_future.hpp>
#include <fmt/format.h>

#include "fakes/serveur_obs_factice.hpp"
#include "lib/runtime.hpp"
#include "reseau/client_websocket.hpp"

using aides::ServeurObsFactice;
using reseau::ConnexionWs;

namespace {

template <class T>
T sur(asio::any_io_executor brin, asio::awaitable<T> tache) {
    auto futur = asio::co_spawn(brin, std::move(tache), asio::use_future);
    if (futur.wait_for(std::chrono::seconds(30)) != std::future_status::ready) throw std::runtime_error("sans fin");
    return futur.get();
}

// A connection is destroyed on its own executor.
void fermer(asio::any_io_executor brin, std::unique_ptr<ConnexionWs> connexion) {
    sur(brin, [](ConnexionWs* c) -> asio::awaitable<void> {
        delete c;
        co_return;
    }(connexion.release()));
}

asio::awaitable<std::unique_ptr<ConnexionWs>> ouvrir(std::string url) {
    auto connexion = co_await ConnexionWs::ouvrir(co_await asio::this_coro::executor, url);
    if (!connexion) co_return nullptr;
    co_await (*connexion)->recevoir();  // Hello
    co_return std::move(*connexion);
}

asio::awaitable<bool> envoyer_lots(ConnexionWs& connexion) {
    std::vector<std::string> lot;
    for (int i = 1; i <= 40; ++i) lot.push_back(std::string(static_cast<std::size_t>(i) * 300, 'a') + std::to_string(i));
    auto premier = co_await connexion.envoyer_textes(std::move(lot));
    std::string texte_seul = "seul";
    auto seul = co_await connexion.envoyer_texte(std::move(texte_seul));
    std::vector<std::string> deux{"x", "y"};
    auto second = co_await connexion.envoyer_textes(std::move(deux));
    co_return premier && seul && second;
}

// Frames taken with `recevoir` and then `essayer_recevoir` until `n` texts came.
asio::awaitable<std::vector<std::string>> recevoir_textes(ConnexionWs& connexion, std::size_t n) {
    std::vector<std::string> textes;
    while (textes.size() < n) {
        auto recu = co_await connexion.recevoir();
        if (!recu) co_return textes;
        textes.push_back(recu->donnees);
        while (textes.size() < n) {
            auto suivant = connexion.essayer_recevoir();
            if (!suivant) break;
            if (!*suivant) co_return textes;
            textes.push_back((*suivant)->donnees);
        }
    }
    co_return textes;
}

// One connection to the fake, on a strand of its own runtime.
class ClientWebSocket : public ::testing::Test {
protected:
    void SetUp() override {
        connexion = sur(brin, ouvrir(serveur.url()));
        ASSERT_TRUE(connexion);
    }
    void TearDown() override {
        if (connexion) fermer(brin, std::move(connexion));
    }

    ServeurObsFactice serveur;
    Runtime runtime{2, 1};
    asio::any_io_executor brin = asio::make_strand(runtime.executeur());
    std::unique_ptr<ConnexionWs> connexion;
};

}  // namespace

TEST_F(ClientWebSocket, LotsDeTextesEnvoyesDansLOrdre) {
    ASSERT_TRUE(sur(brin, envoyer_lots(*connexion)));
    ASSERT_TRUE(ServeurObsFactice::attendre([&] { return serveur.textes_recus().size() >= 43; }));
    const auto textes = serveur.textes_recus();
    ASSERT_EQ(textes.size(), 43u);
    for (int i = 1; i <= 40; ++i) {
        EXPECT_EQ(textes[static_cast<std::size_t>(i - 1)], std::string(static_cast<std::size_t>(i) * 300, 'a') + std::to_string(i));
    }
    EXPECT_EQ(textes[40], "seul");
    EXPECT_EQ(textes[41], "x");
    EXPECT_EQ(textes[42], "y");
}

TEST_F(ClientWebSocket, TramesDejaArriveesPrisesSansAttendre) {
    // Identified, so that the fake sends its texts to this session too.
    ASSERT_TRUE(sur(brin, connexion->envoyer_texte(R"({"d":{"eventSubscriptions":0,"rpcVersion":1},"op":1})")));
    ASSERT_TRUE(ServeurObsFactice::attendre([&] { return serveur.identifications() == 1; }));
    auto identifie = sur(brin, recevoir_textes(*connexion, 1));
    ASSERT_EQ(identifie.size(), 1u);
    EXPECT_NE(identifie[0].find(R"("op":2)"), std::string::npos);
    // Nothing is queued: none, at once.
    EXPECT_FALSE(sur(brin, [](ConnexionWs& c) -> asio::awaitable<bool> { co_return c.essayer_recevoir().has_value(); }(
        *connexion)));
    for (int i = 0; i < 5; ++i) serveur.envoyer_texte(fmt::format("t{}", i));
    const auto textes = sur(brin, recevoir_textes(*connexion, 5));
    ASSERT_EQ(textes.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(textes[static_cast<std::size_t>(i)], fmt::format("t{}", i));
    // After the end of the connection, taking a frame without waiting reports the end.
    serveur.couper_tous();
    auto fin = sur(brin, [](ConnexionWs& c) -> asio::awaitable<bool> {
        auto recu = co_await c.recevoir();
        auto apres = c.essayer_recevoir();
        co_return !recu && apres && !*apres && apres->error().genre == reseau::GenreErreurWs::fermee;
    }(*connexion));
    EXPECT_TRUE(fin);
}
