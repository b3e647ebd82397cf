// How the OBS connection ends, against the loopback fake and on a clock the test moves: a disconnect that
// OBS never answers, an OBS that goes silent, the program's exit. Nothing here sleeps: time moves when
// the test says so, and every wait is for an event, with a bound.

#include <gtest/gtest.h>

#include <future>

#include <boost/asio/use_future.hpp>

#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "aides/connexion_obs.hpp"
#include "aides/horloge_manuelle.hpp"
#include "app/sortie.hpp"
#include "fakes/serveur_obs_factice.hpp"
#include "aides/app_handle_memoire.hpp"
#include "obs/client/obs_client.hpp"
#include "obs/client/superviseur.hpp"

using aides::ScenarioObs;
using aides::ServeurObsFactice;
using namespace std::chrono_literals;

namespace {

class DureeDeVie : public ::testing::Test {
protected:
    void SetUp() override {
        obs::Reglages reglages;
        reglages.pause_identifie = 0ms;
        // Long enough that moving the clock never cuts a handshake that real time is still running.
        reglages.delai_identification = 1h;
        client = ObsClient::nouveau(reglages, horloge);
        aides::brancher_obs(banc, client);
    }
    void TearDown() override {
        auto fin = asio::co_spawn(banc.runtime.executeur(), deconnecter(*client), asio::use_future);
        const auto finie = [&] { return fin.wait_for(0s) == std::future_status::ready; };
        // The fake OBS went with the test's body: a stopped supervisor then ends without any time on this
        // clock. Should it not (a close that OBS leaves unanswered), the clock passes the disconnect's
        // bound once; moved again while the cut connection was closing, it would pass the bound of that
        // end too, and the disconnect would return with the supervisor still running.
        if (!ServeurObsFactice::attendre(finie)) {
            horloge->avancer(client->reglages().delai_fin);
            ASSERT_TRUE(ServeurObsFactice::attendre(finie));
        }
        EXPECT_EQ(client->taches_en_cours(), 0u);
    }

    std::size_t nombre(std::string_view etat) const {
        std::size_t n = 0;
        for (const auto& e : banc.app->evenements("obs:connexion")) n += e.charge["etat"] == std::string(etat);
        return n;
    }

    aides::CaptureJournal journal_;
    std::shared_ptr<aides::HorlogeManuelle> horloge = std::make_shared<aides::HorlogeManuelle>();
    aides::BancCommandes banc;
    std::shared_ptr<ObsClient> client;
};

}  // namespace

// OBS froze with fifty requests waiting: they end at once with the disconnect, which says goodbye, waits
// its bound for an answer that never comes, cuts the connection and returns with nothing left running.
TEST_F(DureeDeVie, DeconnexionDUnObsGeleAvecCinquanteRequetes) {
    ServeurObsFactice obs({.muet_apres_identification = true});
    ASSERT_TRUE(aides::connecter_obs(banc, obs.url()));
    // Started on the client's own thread, in order: all fifty are in flight before the disconnect starts.
    std::vector<std::future<Resultat<DonneesReponseRequete>>> requetes;
    for (int i = 0; i < 50; ++i) {
        requetes.push_back(
            asio::co_spawn(client->brin(), envoyer_requete(*client, "GetVersion", Json::object()), asio::use_future));
    }
    auto fin = asio::co_spawn(client->brin(), deconnecter(*client), asio::use_future);
    for (auto& r : requetes) {
        ASSERT_EQ(r.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(r.get().error(), "Requête annulée (connexion fermée)");
    }
    EXPECT_EQ(fin.wait_for(0s), std::future_status::timeout);  // the close frame is still unanswered
    EXPECT_EQ(client->taches_en_cours(), 1u);
    // The disconnect's bound was set before the requests were told (they hear it after, on the client's
    // thread): moving the clock past it once cuts the connection, and the supervisor then ends without
    // any more time. Moved again, the clock would also pass the bound of that end, and the disconnect
    // would return before it.
    horloge->avancer(client->reglages().delai_fin);
    ASSERT_TRUE(ServeurObsFactice::attendre([&] { return fin.wait_for(0s) == std::future_status::ready; }));
    EXPECT_EQ(client->taches_en_cours(), 0u);
    EXPECT_TRUE(journal_.contient("[OBS] Déconnexion demandée"));
    EXPECT_EQ(nombre("deconnecte"), 0u);
}

// An OBS that stops answering, pings included, is given up after its silence and connected again.
TEST_F(DureeDeVie, ObsSilencieuxPerduPuisReconnecte) {
    ServeurObsFactice obs({.muet_apres_identification = true});
    ASSERT_TRUE(aides::connecter_obs(banc, obs.url()));
    ASSERT_TRUE(ServeurObsFactice::attendre([&] {
        horloge->avancer(1s);
        return obs.identifications() >= 2;
    }));
    EXPECT_TRUE(journal_.contient("[OBS] Aucune nouvelle d'OBS depuis "));
    EXPECT_TRUE(journal_.contient("[OBS] Connexion perdue — reconnexion dans 1s"));
    ASSERT_TRUE(ServeurObsFactice::attendre([&] { return nombre("connecte") >= 2; }));
    EXPECT_EQ(nombre("erreur"), 0u);  // a lost connection is retried without an error shown
}

// Requests wait for their own deadline, counted from their own send, on the client's clock.
TEST_F(DureeDeVie, EcheancesALHeureInjectee) {
    ScenarioObs scenario;
    scenario.gestionnaire = [](const std::string& type, const Json&) {
        return aides::ActionFactice{.ignorer = type == "Silence"};
    };
    ServeurObsFactice obs(scenario);
    ASSERT_TRUE(aides::connecter_obs(banc, obs.url()));
    auto lancer = [&](int n, std::string_view type) {
        const auto attendus = obs.textes_recus().size() + n;
        std::vector<std::future<Resultat<DonneesReponseRequete>>> futurs;
        for (int i = 0; i < n; ++i) {
            futurs.push_back(asio::co_spawn(banc.runtime.executeur(), envoyer_requete(*client, type, Json::object()),
                                            asio::use_future));
        }
        EXPECT_TRUE(ServeurObsFactice::attendre([&] { return obs.textes_recus().size() >= attendus; }));
        return futurs;
    };
    auto prets = [](auto& futurs) {
        std::size_t n = 0;
        for (auto& f : futurs) n += f.wait_for(0s) == std::future_status::ready;
        return n;
    };
    auto premiers = lancer(20, "Silence");
    horloge->avancer(4s);
    auto seconds = lancer(20, "Silence");
    auto repondues = lancer(5, "GetVersion");
    for (auto& f : repondues) {
        ASSERT_EQ(f.wait_for(10s), std::future_status::ready);
        EXPECT_TRUE(f.get());
    }
    horloge->avancer(6s - 1ms);
    EXPECT_EQ(prets(premiers), 0u);
    horloge->avancer(1ms);  // the first ones' ten seconds
    for (auto& f : premiers) {
        ASSERT_EQ(f.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(f.get().error(), "Timeout : OBS n'a pas répondu en 10s");
    }
    EXPECT_EQ(prets(seconds), 0u);
    horloge->avancer(4s);
    for (auto& f : seconds) {
        ASSERT_EQ(f.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(f.get().error(), "Timeout : OBS n'a pas répondu en 10s");
    }
}

// The program's exit with OBS connected ends the supervisor, the connection and what waits on them.
TEST_F(DureeDeVie, SortieDuProgrammeAvecObsConnecte) {
    ServeurObsFactice obs;
    ASSERT_TRUE(aides::connecter_obs(banc, obs.url()));
    ASSERT_EQ(client->taches_en_cours(), 1u);
    gerer_evenement_run(*banc.app, banc.etats, banc.runtime, EvenementRun::sortie_demandee);
    EXPECT_EQ(client->taches_en_cours(), 0u);
    ASSERT_TRUE(ServeurObsFactice::attendre([&] { return obs.fermetures_recues() == 1; }));
    EXPECT_EQ(nombre("deconnecte"), 0u);
}

// Released by its last holder while connected, without a disconnect: the client's thread is stopped and
// joined there and the connection goes with it. (Its supervisor once held the client, which then lived
// on, connected, with nobody left to reach it.)
TEST(DureeDeVieSansDeconnexion, ClientRelacheConnecteFermeSaConnexion) {
    ServeurObsFactice obs;
    Runtime runtime{2, 2};
    auto app = std::make_shared<AppHandleMemoire>();
    obs::Reglages reglages;
    reglages.pause_identifie = 0ms;
    auto client = ObsClient::nouveau(reglages);
    aides::attendre(runtime, obs::demarrer_connexion(client, app, ConfigConnexion{obs.url(), {}}));
    ASSERT_TRUE(ServeurObsFactice::attendre([&] { return obs.identifications() == 1 && obs.sessions_ouvertes() == 1; }));
    client.reset();
    EXPECT_TRUE(ServeurObsFactice::attendre([&] { return obs.sessions_ouvertes() == 0; }));
}
