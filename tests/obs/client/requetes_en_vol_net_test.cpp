// Many requests in flight at once against the loopback obs-websocket fake: their texts leave in batches,
// their replies come back in any order, and each request ends once, with its own reply or its own
// deadline.

#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include <boost/asio/use_future.hpp>

#include "fakes/serveur_obs_factice.hpp"
#include "features/obs_connexion/commandes.hpp"
#include "aides/app_handle_memoire.hpp"
#include "lib/runtime.hpp"
#include "obs/client/obs_client.hpp"

using aides::ActionFactice;
using aides::ScenarioObs;
using aides::ServeurObsFactice;
using namespace std::chrono_literals;

namespace {

class RequetesEnVol : public ::testing::Test {
protected:
    void connecter(const ServeurObsFactice& obs, std::chrono::milliseconds delai_reponse = 10s) {
        obs::Reglages reglages;
        reglages.delai_reponse = delai_reponse;
        reglages.pause_identifie = 10ms;
        client = ObsClient::nouveau(reglages);
        auto r = asio::co_spawn(runtime.executeur(), obs_connexion::obs_connecter(client, app, obs.url(), ""),
                                asio::use_future)
                     .get();
        ASSERT_TRUE(r) << r.error();
        ASSERT_TRUE(ServeurObsFactice::attendre([&] {
            for (const auto& e : app->evenements("obs:connexion")) {
                if (e.charge["etat"] == "connecte") return true;
            }
            return false;
        }));
    }
    void TearDown() override {
        if (!client) return;
        asio::co_spawn(runtime.executeur(), deconnecter(*client), asio::use_future).get();
        EXPECT_EQ(client->taches_en_cours(), 0u);
    }
    // `type` outlives the requests: a literal.
    std::vector<std::future<Resultat<DonneesReponseRequete>>> lancer(int n, std::string_view type) {
        std::vector<std::future<Resultat<DonneesReponseRequete>>> futurs;
        for (int i = 0; i < n; ++i) {
            futurs.push_back(asio::co_spawn(runtime.executeur(),
                                            envoyer_requete(*client, type, Json{{"numero", i}}), asio::use_future));
        }
        return futurs;
    }

    Runtime runtime{4, 1};
    // Callers on a runtime of their own. It outlives the test's body: the client hands replies to its
    // callers' executors from its own thread, and a hand-off may still be waking the runtime's worker when
    // the reply it carried has already been read. The disconnect (on the client's thread, after every
    // hand-off before it) ends them first.
    Runtime autre{1, 1};
    std::shared_ptr<AppHandleMemoire> app = std::make_shared<AppHandleMemoire>();
    std::shared_ptr<ObsClient> client;
};

}  // namespace

TEST_F(RequetesEnVol, ChacuneRecoitSaReponse) {
    ScenarioObs scenario;
    scenario.gestionnaire = [](const std::string&, const Json& donnees) {
        // Every fifth answer comes late, so replies come back out of order.
        const auto numero = donnees.value("numero", 0);
        return ActionFactice{.donnees = Json{{"numero", numero}},
                             .delai = numero % 5 == 0 ? 20ms : 0ms};
    };
    ServeurObsFactice obs(scenario);
    connecter(obs);
    // Every third request comes from a runtime of its own: a burst of replies resumes callers of two
    // executors, each on its own.
    std::atomic<int> hors_de_leur_executeur{0};
    std::vector<std::future<Resultat<DonneesReponseRequete>>> futurs;
    for (int i = 0; i < 300; ++i) {
        if (i % 3 != 0) {
            futurs.push_back(asio::co_spawn(runtime.executeur(), envoyer_requete(*client, "Echo", Json{{"numero", i}}),
                                            asio::use_future));
            continue;
        }
        auto depuis_l_autre = [&, i]() -> asio::awaitable<Resultat<DonneesReponseRequete>> {
            auto requete = envoyer_requete(*client, "Echo", Json{{"numero", i}});
            auto r = co_await std::move(requete);
            if (!autre.contexte().get_executor().running_in_this_thread()) ++hors_de_leur_executeur;
            co_return r;
        };
        futurs.push_back(asio::co_spawn(autre.executeur(), depuis_l_autre, asio::use_future));
    }
    std::set<std::string> ids;
    for (std::size_t i = 0; i < futurs.size(); ++i) {
        ASSERT_EQ(futurs[i].wait_for(10s), std::future_status::ready);
        auto r = futurs[i].get();
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(r->responseData.valeur()["numero"], static_cast<int>(i));
        EXPECT_EQ(r->requestId.rfind("qiv-", 0), 0u);
        ids.insert(r->requestId);
    }
    EXPECT_EQ(ids.size(), 300u);
    EXPECT_EQ(hors_de_leur_executeur.load(), 0);
    // Each text reached OBS once, whole.
    std::size_t requetes = 0;
    for (const auto& texte : obs.textes_recus()) requetes += Json::parse(texte).value("op", -1) == 6;
    EXPECT_EQ(requetes, 300u);
}

