// The OBS connection against the real OBS Studio of Debian (29, obs-websocket 5.1), started headless by
// tests/peers/obs_headless.sh in a loopback-only network namespace that the test joins (aides::ObsReel).

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>


#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "aides/obs_reel.hpp"
#include "fakes/serveur_obs_factice.hpp"
#include "features/obs_config/commandes.hpp"
#include "features/obs_connexion/commandes.hpp"
#include "obs/client/obs_client.hpp"

using namespace std::chrono_literals;

namespace {

class ObsPair : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(obs.disponible()) << obs.panne();
        client = ObsClient::nouveau();
        banc.etats.enregistrer(client);
        obs_connexion::enregistrer_commandes(banc.registre);
        obs_config::enregistrer_commandes(banc.registre);
    }
    void TearDown() override {
        if (client) aides::attendre(banc.runtime, deconnecter(*client));
    }

    Resultat<Json> appeler(std::string nom, const Json& arguments = Json::object()) {
        auto r = banc.appeler(std::move(nom), arguments);
        if (!r) return echec("non enregistrée");
        return *r;
    }
    std::vector<std::string> etats() const {
        std::vector<std::string> sortie;
        for (const auto& e : banc.app->evenements("obs:connexion")) sortie.push_back(e.charge.dump());
        return sortie;
    }
    bool attendre_etat(const std::string& etat, std::size_t fois = 1, std::chrono::milliseconds limite = 20s) const {
        return aides::ServeurObsFactice::attendre(
            [&] {
                std::size_t n = 0;
                for (const auto& e : banc.app->evenements("obs:connexion")) n += e.charge["etat"] == etat;
                return n >= fois;
            },
            limite);
    }

    aides::CaptureJournal journal_;
    aides::ObsReel obs;  // before the runtime of `banc`
    aides::BancCommandes banc;
    std::shared_ptr<ObsClient> client;
};

}  // namespace

TEST_F(ObsPair, ConfigDecouverteConnexionScenesEtRequetesConcurrentes) {
    // The port and password that OBS itself generated and wrote are found and connect.
    setenv("XDG_CONFIG_HOME", obs.infos("XDG_CONFIG_HOME").c_str(), 1);
    auto config = appeler("obs_lire_config_websocket");
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ((*config)["port"], std::stoi(obs.infos("PORT")));
    EXPECT_EQ((*config)["serverSecret"], obs.infos("MOT_DE_PASSE"));
    EXPECT_EQ((*config)["authActive"], true);
    EXPECT_EQ((*config)["source"], "standard");
    const std::string secret = (*config)["serverSecret"];
    ASSERT_FALSE(secret.empty());

    ASSERT_TRUE(appeler("obs_connecter", Json{{"url", (*config)["urlSuggeree"]}, {"motDePasse", secret}}));
    ASSERT_TRUE(attendre_etat("connecte")) << journal_.texte();
    EXPECT_EQ(etats(), (std::vector<std::string>{R"({"etat":"en-cours","erreur":null})", R"({"etat":"en-cours","erreur":null})",
                                                 R"({"etat":"connecte","erreur":null})"}));
    for (const char* ligne : {"[OBS] Étape 1/4 : connexion TCP/WebSocket...", "[OBS] Étape 1/4 : WebSocket connecté ✓",
                              "[OBS] Étape 2/4 : attente du Hello...", "[OBS] Hello reçu (op=0)",
                              "[OBS] Authentification requise : true", "[OBS] Étape 3/4 : identification...",
                              "[OBS] Envoi Identify (op=1, auth=oui [REDACTÉ])", "[OBS] Étape 4/4 : attente de Identified...",
                              "[OBS] Réponse reçue (op=2)", "[OBS] Identifié avec succès ✓"}) {
        EXPECT_TRUE(journal_.contient(ligne)) << ligne;
    }

    auto scenes = appeler("obs_lister_scenes");
    ASSERT_TRUE(scenes) << scenes.error();
    EXPECT_EQ(scenes->dump(), R"({"scenes":["Scene"],"sceneActive":"Scene"})");
    ASSERT_TRUE(aides::attendre(banc.runtime, envoyer_requete(*client, "CreateScene", Json{{"sceneName", "Jeu"}})));
    ASSERT_TRUE(aides::ServeurObsFactice::attendre([&] { return !banc.app->evenements("obs:scenes-modifiees").empty(); }));
    ASSERT_TRUE(appeler("obs_changer_scene", Json{{"nomScene", "Jeu"}}));
    ASSERT_TRUE(aides::ServeurObsFactice::attendre([&] { return !banc.app->evenements("obs:scene-change").empty(); }));
    EXPECT_EQ(banc.app->evenements("obs:scene-change").at(0).charge.dump(), R"({"nomScene":"Jeu"})");
    auto inconnue = appeler("obs_changer_scene", Json{{"nomScene", "Nulle part"}});
    ASSERT_FALSE(inconnue);
    EXPECT_TRUE(inconnue.error().starts_with("Requête SetCurrentProgramScene échouée : ")) << inconnue.error();

    // 100 requests at once, of two kinds: each gets its own reply.
    std::vector<std::future<Resultat<DonneesReponseRequete>>> futurs;
    for (int i = 0; i < 100; ++i) {
        futurs.push_back(asio::co_spawn(banc.runtime.executeur(),
                                        envoyer_requete(*client, i % 2 ? "GetSceneList" : "GetVersion", Json::object()),
                                        asio::use_future));
    }
    std::set<std::string> ids;
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(futurs[i].wait_for(20s), std::future_status::ready);
        auto r = futurs[i].get();
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(r->requestType, i % 2 ? "GetSceneList" : "GetVersion");
        EXPECT_TRUE(r->responseData.valeur().contains(i % 2 ? "scenes" : "obsWebSocketVersion"));
        ids.insert(r->requestId);
    }
    EXPECT_EQ(ids.size(), 100u);

    ASSERT_TRUE(appeler("obs_deconnecter"));
    // No secret in any log line of the whole run.
    EXPECT_EQ(journal_.texte().find(secret), std::string::npos);
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(ObsPair, MauvaisMotDePasse) {
    ASSERT_TRUE(appeler("obs_connecter", Json{{"url", "ws://127.0.0.1:" + obs.infos("PORT")}, {"motDePasse", "faux"}}));
    ASSERT_TRUE(attendre_etat("erreur"));
    EXPECT_EQ(etats().back(), R"x({"etat":"erreur","erreur":"OBS a fermé la connexion (code=4009, reason=Authentication failed.)"})x");
}

TEST_F(ObsPair, ObsArreteEtRelanceEstRetrouve) {
    ASSERT_TRUE(appeler("obs_connecter", Json{{"url", "ws://127.0.0.1:" + obs.infos("PORT")},
                                             {"motDePasse", obs.infos("MOT_DE_PASSE")}}));
    ASSERT_TRUE(attendre_etat("connecte"));
    obs.arreter();
    ASSERT_TRUE(aides::ServeurObsFactice::attendre(
        [&] { return journal_.contient("[OBS] Connexion perdue — reconnexion dans 1s"); }, 10s));
    obs.demarrer();
    ASSERT_TRUE(attendre_etat("connecte", 2, 40s)) << journal_.texte();
    // Attempts while OBS was down failed silently: no "erreur" reached the page, and the waits grew.
    for (const auto& e : etats()) EXPECT_TRUE(Json::parse(e)["erreur"].is_null()) << e;
    EXPECT_TRUE(journal_.contient("— reconnexion dans 2s"));
    EXPECT_TRUE(aides::attendre(banc.runtime, envoyer_requete(*client, "GetVersion", Json::object())));
}
