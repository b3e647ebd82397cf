// The OBS client, session and supervisor against the loopback obs-websocket fake: the paths a real OBS
// cannot be made to take (silence, malformed replies, odd closes, handshakes that never complete).

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>

#include <fmt/format.h>


#include "aides/horloge_manuelle.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/connexion_obs.hpp"
#include "fakes/serveur_obs_factice.hpp"
#include "aides/capture_journal.hpp"
#include "obs/client/obs_client.hpp"

using aides::ActionFactice;
using aides::ScenarioObs;
using aides::ServeurObsFactice;
using namespace std::chrono_literals;

namespace {


obs::Reglages reglages_courts() {
    obs::Reglages r;
    r.delai_reponse = 400ms;
    r.delai_identification = 400ms;
    r.pause_identifie = 20ms;
    r.unite_attente = 40ms;
    return r;
}

class ClientObs : public ::testing::Test {
protected:
    void SetUp() override {
        client = ObsClient::nouveau(reglages_courts());
        aides::brancher_obs(banc, client);
    }
    void TearDown() override {
        aides::attendre(banc.runtime, deconnecter(*client));
        // `deconnecter` has awaited the supervisor's end: nothing of the client runs any more.
        EXPECT_EQ(client->taches_en_cours(), 0u);
    }

    Resultat<Json> appeler(std::string nom, std::string_view arguments = "{}") {
        auto r = banc.appeler_json(std::move(nom), arguments);
        if (!r) return echec("non enregistrée");
        return *r;
    }
    void connecter(const std::string& url, const std::string& mot_de_passe = "") {
        auto r = appeler("obs_connecter", Json{{"url", url}, {"motDePasse", mot_de_passe}}.dump());
        ASSERT_TRUE(r) << r.error();
    }
    std::vector<Json> etats() const {
        std::vector<Json> sortie;
        for (const auto& e : banc.app->evenements("obs:connexion")) sortie.push_back(e.charge);
        return sortie;
    }
    bool attendre_etat(std::string_view etat, std::chrono::milliseconds limite = 5000ms) const {
        return ServeurObsFactice::attendre(
            [&] {
                for (const auto& e : etats()) {
                    if (e["etat"] == std::string(etat)) return true;
                }
                return false;
            },
            limite);
    }
    // The text of the first "erreur" state (attempts go on after it).
    std::string premiere_erreur() const {
        for (const auto& e : etats()) {
            if (e["etat"] == "erreur") return e["erreur"].get<std::string>();
        }
        return "";
    }
    // The text of the first "erreur" state after the first `n` of them.
    std::string premiere_erreur_apres(std::size_t n) const {
        for (const auto& e : etats()) {
            if (e["etat"] == "erreur" && n-- == 0) return e["erreur"].get<std::string>();
        }
        return "";
    }
    Resultat<DonneesReponseRequete> requete(std::string type, Json donnees = Json::object()) {
        return aides::attendre(banc.runtime, envoyer_requete(*client, type, std::move(donnees)));
    }

    aides::CaptureJournal journal_;
    aides::BancCommandes banc;
    std::shared_ptr<ObsClient> client;
};

}  // namespace

TEST_F(ClientObs, ConnexionSansAuthentificationPuisScenes) {
    ServeurObsFactice obs;
    connecter(obs.url(), "inutile");
    ASSERT_TRUE(attendre_etat("connecte"));
    const auto suite = etats();
    ASSERT_EQ(suite.size(), 3u);
    EXPECT_EQ(suite[0].dump(), R"({"etat":"en-cours","erreur":null})");
    EXPECT_EQ(suite[1].dump(), R"({"etat":"en-cours","erreur":null})");
    EXPECT_EQ(suite[2].dump(), R"({"etat":"connecte","erreur":null})");
    EXPECT_TRUE(journal_.contient("Mot de passe fourni mais OBS n'en requiert pas"));
    EXPECT_TRUE(journal_.contient("[OBS] Envoi Identify (op=1, auth=non)"));
    // The Identify frame has no authentication key.
    EXPECT_EQ(obs.textes_recus().at(0), R"({"d":{"eventSubscriptions":65535,"rpcVersion":1},"op":1})");

    auto scenes = appeler("obs_lister_scenes");
    ASSERT_TRUE(scenes) << scenes.error();
    EXPECT_EQ(scenes->dump(), R"({"scenes":["Scène A","Scène B"],"sceneActive":"Scène A"})");
    ASSERT_TRUE(appeler("obs_changer_scene", R"({"nomScene":"Scène B"})"));
    ASSERT_TRUE(ServeurObsFactice::attendre([&] { return !banc.app->evenements("obs:scene-change").empty(); }));
    EXPECT_EQ(banc.app->evenements("obs:scene-change").at(0).charge.dump(), R"({"nomScene":"Scène B"})");
    auto inconnue = appeler("obs_changer_scene", R"({"nomScene":"Nulle part"})");
    ASSERT_FALSE(inconnue);
    EXPECT_EQ(inconnue.error(), "Requête SetCurrentProgramScene échouée : No source was found by the name of `Nulle part`.");

    // Request ids rise one by one and requestData is written as given.
    const auto textes = obs.textes_recus();
    const Json derniere = Json::parse(textes.back());
    const Json avant = Json::parse(textes[textes.size() - 2]);
    const auto numero = [](const Json& m) { return std::stoull(m["d"]["requestId"].get<std::string>().substr(4)); };
    EXPECT_EQ(numero(derniere), numero(avant) + 1);
    EXPECT_EQ(textes[1].substr(0, 36), R"({"op":6,"d":{"requestData":{},"reque)");
}

TEST_F(ClientObs, AuthentificationJusteFausseEtAbsente) {
    ScenarioObs scenario;
    scenario.mot_de_passe = "spike-secret-123";
    {
        ServeurObsFactice obs(scenario);
        connecter(obs.url(), "spike-secret-123");
        ASSERT_TRUE(attendre_etat("connecte"));
        EXPECT_EQ(obs.textes_recus().at(0),
                  R"({"d":{"authentication":"MhQ3gWcjL/FzIRZuu5a4NEu4u6dhBwEiyNsDPHtKJTE=","eventSubscriptions":65535,"rpcVersion":1},"op":1})");
        EXPECT_TRUE(journal_.contient("[OBS] Envoi Identify (op=1, auth=oui [REDACTÉ])"));
        ASSERT_TRUE(appeler("obs_deconnecter"));
    }
    {
        ServeurObsFactice obs(scenario);
        connecter(obs.url(), "faux");
        ASSERT_TRUE(attendre_etat("erreur"));
        bool trouve = false;
        for (const auto& e : etats()) {
            if (e["etat"] == "erreur") {
                EXPECT_EQ(e["erreur"], "OBS a fermé la connexion (code=4009, reason=Authentication failed.)");
                trouve = true;
            }
        }
        EXPECT_TRUE(trouve);
        ASSERT_TRUE(appeler("obs_deconnecter"));
    }
    {
        std::size_t avant = 0;
        for (const auto& e : etats()) avant += e["etat"] == "erreur";
        ServeurObsFactice obs(scenario);
        connecter(obs.url(), "");
        ASSERT_TRUE(ServeurObsFactice::attendre([&] { return !premiere_erreur_apres(avant).empty(); }));
        EXPECT_EQ(premiere_erreur_apres(avant),
                  "OBS requiert un mot de passe. Dans OBS : Outils → Paramètres du serveur WebSocket → cochez "
                  "'Activer l'authentification' pour voir le Server Secret, ou décochez-la pour désactiver l'auth.");
        EXPECT_TRUE(obs.textes_recus().empty());  // nothing was sent
    }
    // No secret in any log line of these runs.
    const auto texte = journal_.texte();
    EXPECT_EQ(texte.find("spike-secret-123"), std::string::npos);
    EXPECT_EQ(texte.find("MhQ3gWcjL/FzIRZuu5a4NEu4u6dhBwEiyNsDPHtKJTE="), std::string::npos);
}

// The same client on a clock the test moves: a moment inside a wait is chosen, not slept to.
class ClientObsHorlogeManuelle : public ClientObs {
protected:
    void SetUp() override {
        auto reglages = reglages_courts();
        reglages.pause_identifie = 0ms;
        client = ObsClient::nouveau(reglages, horloge);
        aides::brancher_obs(banc, client);
    }
    std::shared_ptr<aides::HorlogeManuelle> horloge = std::make_shared<aides::HorlogeManuelle>();
};

// The streamer types the password while the automatic attempts without one wait between tries: the
// new connection replaces them at once, whatever moment of the wait the click falls on.
TEST_F(ClientObsHorlogeManuelle, ConnexionDemandeePendantLAttenteDesEssais) {
    ScenarioObs scenario;
    scenario.mot_de_passe = "spike-secret-123";
    ServeurObsFactice obs(scenario);
    const auto unite = client->reglages().unite_attente;
    for (int essai = 0; essai < 12; ++essai) {
        std::size_t erreurs = 0;
        for (const auto& e : etats()) erreurs += e["etat"] == "erreur";
        connecter(obs.url(), "");
        ASSERT_TRUE(ServeurObsFactice::attendre([&] { return !premiere_erreur_apres(erreurs).empty(); }));
        // The supervisor waits before its next try; the click falls somewhere in that wait.
        ASSERT_TRUE(ServeurObsFactice::attendre([&] { return horloge->attentes() > 0; }));
        horloge->avancer(unite * essai / 12);
        const auto avant = etats().size();
        connecter(obs.url(), "spike-secret-123");
        ASSERT_TRUE(ServeurObsFactice::attendre(
            [&] {
                const auto tous = etats();
                for (std::size_t i = avant; i < tous.size(); ++i) {
                    if (tous[i]["etat"] == "connecte") return true;
                }
                return false;
            },
            5000ms))
            << "essai " << essai << "\n" << journal_.texte();
    }
}

TEST_F(ClientObs, EchecsDuHandshake) {
    const auto version = [](std::string_view constat) {
        return fmt::format("Version du protocole non prise en charge : {}. Ce programme parle obs-websocket 5, "
                           "protocole version 1 : mettez OBS ou le programme à jour.",
                           constat);
    };
    struct Cas {
        const char* nom;
        ScenarioObs scenario;
        std::string erreur;  // empty: retried silently
    };
    auto scenario = [](auto reglage) {
        ScenarioObs s;
        reglage(s);
        return s;
    };
    const Cas cas[] = {
        {"Hello jamais envoyé", scenario([](ScenarioObs& s) { s.hello_jamais = true; }),
         "Timeout : OBS n'a pas terminé l'identification en 0.4s"},
        {"Identified jamais envoyé", scenario([](ScenarioObs& s) { s.identified_jamais = true; }),
         "Timeout : OBS n'a pas terminé l'identification en 0.4s"},
        {"second Hello", scenario([](ScenarioObs& s) { s.identify_brut = R"({"op":0,"d":{}})"; }),
         "OBS a renvoyé un Hello — l'identification a été rejetée. Vérifiez le mot de passe (Server Secret)."},
        // What OBS sent reaches the log, not the page: the page is told its size.
        {"autre op", scenario([](ScenarioObs& s) { s.identify_brut = R"({"op":5,"d":{"eventType":"X"}})"; }),
         R"(Réponse inattendue (op 5), attendu op 2 (Identified). Données : 17 octets)"},
        {"Hello illisible", scenario([](ScenarioObs& s) { s.hello_brut = R"({"op":0})"; }),
         R"(Message OBS invalide : missing field `d` at line 1 column 8 — texte : 8 octets)"},
        {"données du Hello", scenario([](ScenarioObs& s) { s.hello_brut = R"({"op":0,"d":{"authentication":{"salt":"s"}}})"; }),
         "Hello invalide : missing field `challenge`"},
        {"upgrade jamais terminé", scenario([](ScenarioObs& s) { s.sans_upgrade = true; }), ""},
        // An OBS that speaks another version of the protocol is told as such, never "connecte".
        {"version 0 au Hello", scenario([](ScenarioObs& s) { s.hello_brut = R"({"op":0,"d":{"rpcVersion":0}})"; }),
         version("OBS propose la version 0")},
        {"Hello sans version",
         scenario([](ScenarioObs& s) { s.hello_brut = R"({"op":0,"d":{"obsWebSocketVersion":"4.9.1"}})"; }),
         version("OBS n'annonce aucune version")},
        {"version retenue 99", scenario([](ScenarioObs& s) {
             s.hello_brut = R"({"op":0,"d":{"rpcVersion":7}})";
             s.identify_brut = R"({"op":2,"d":{"negotiatedRpcVersion":99}})";
         }),
         version("OBS a retenu la version 99")},
        {"Identified sans version", scenario([](ScenarioObs& s) { s.identify_brut = R"({"op":2,"d":{}})"; }),
         version("OBS n'a retenu aucune version")},
        {"version 1 refusée", scenario([](ScenarioObs& s) { s.fermer_identify = {{4010, "RPC version not supported"}}; }),
         version("OBS n'accepte pas la version 1 (code=4010, reason=RPC version not supported)")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        banc.app = std::make_shared<AppHandleMemoire>();
        ServeurObsFactice obs(c.scenario);
        connecter(obs.url());
        if (c.erreur.empty()) {
            // An unreachable OBS is retried with the back-off, the page only sees "en-cours".
            ASSERT_TRUE(ServeurObsFactice::attendre([&] { return obs.connexions() >= 2; }));
            for (const auto& e : etats()) EXPECT_EQ(e["etat"], "en-cours");
        } else {
            ASSERT_TRUE(attendre_etat("erreur"));
            EXPECT_EQ(premiere_erreur(), c.erreur);
            for (const auto& e : etats()) EXPECT_NE(e["etat"], "connecte");
        }
        ASSERT_TRUE(appeler("obs_deconnecter"));
    }
}

TEST_F(ClientObs, UnObsPlusRecentQuiParleLaVersion1EstConnecte) {
    ScenarioObs scenario;
    scenario.hello_brut = R"({"op":0,"d":{"obsWebSocketVersion":"6.0.0","rpcVersion":7}})";
    ServeurObsFactice obs(scenario);
    connecter(obs.url());
    ASSERT_TRUE(attendre_etat("connecte"));
    const auto textes = obs.textes_recus();
    ASSERT_FALSE(textes.empty());
    EXPECT_EQ(Json::parse(textes.front())["d"]["rpcVersion"], 1);
    EXPECT_TRUE(requete("GetVersion"));
}

TEST_F(ClientObs, ReponsesLentesIllisiblesEtRefusees) {
    ScenarioObs scenario;
    scenario.gestionnaire = [](const std::string& type, const Json&) {
        ActionFactice a;
        if (type == "Silence") a.ignorer = true;
        else if (type == "Lente") {
            a.delai = 200ms;
            a.donnees = Json{{"ok", true}};
        }
        else if (type == "Illisible") a.texte_brut = R"({"op":7,"d":{"requestType":"Illisible"}})";
        else if (type == "PasDuJson") a.texte_brut = "pas du json";
        else if (type == "AutreOp") a.texte_brut = R"({"op":9,"d":{}})";
        else if (type == "SansCommentaire") a.resultat = false;
        else if (type == "GetSceneList") a.donnees = Json{{"scenes", Json::array()}};
        else a.donnees = Json{{"ok", true}};
        return a;
    };
    ServeurObsFactice obs(scenario);
    connecter(obs.url());
    ASSERT_TRUE(attendre_etat("connecte"));

    const std::pair<std::string, std::string> echecs[] = {
        {"Silence", "Timeout : OBS n'a pas répondu en 0.4s"},
        {"Illisible", "Timeout : OBS n'a pas répondu en 0.4s"},
        {"PasDuJson", "Timeout : OBS n'a pas répondu en 0.4s"},
        {"AutreOp", "Timeout : OBS n'a pas répondu en 0.4s"},
        {"SansCommentaire", "Requête SansCommentaire échouée : "},
    };
    for (const auto& [type, erreur] : echecs) {
        auto r = requete(type);
        ASSERT_FALSE(r) << type;
        EXPECT_EQ(r.error(), erreur);
    }
    EXPECT_TRUE(journal_.contient("Message OBS op 9 ignoré"));
    auto lente = requete("Lente");
    ASSERT_TRUE(lente) << lente.error();
    EXPECT_EQ(lente->responseData.valeur().dump(), R"({"ok":true})");
    auto scenes = appeler("obs_lister_scenes");
    ASSERT_FALSE(scenes);
    EXPECT_EQ(scenes.error(), "GetSceneList invalide : missing field `currentProgramSceneName`");
    // The connection survived all of it.
    EXPECT_TRUE(requete("GetVersion"));
}

TEST_F(ClientObs, RequetesEnVolQuandLaConnexionFinit) {
    ScenarioObs scenario;
    scenario.gestionnaire = [](const std::string&, const Json&) { return ActionFactice{.ignorer = true}; };
    ServeurObsFactice obs(scenario);
    connecter(obs.url());
    ASSERT_TRUE(attendre_etat("connecte"));

    auto lancer = [&](int n) {
        std::vector<std::future<Resultat<DonneesReponseRequete>>> futurs;
        for (int i = 0; i < n; ++i) {
            futurs.push_back(asio::co_spawn(banc.runtime.executeur(), envoyer_requete(*client, "Attente", Json::object()),
                                            asio::use_future));
        }
        return futurs;
    };
    // OBS closes with three requests waiting: each is cancelled, then the supervisor reconnects.
    auto trois = lancer(3);
    ASSERT_TRUE(ServeurObsFactice::attendre([&] { return obs.textes_recus().size() >= 4; }));
    obs.fermer_tous(1001, "Server stopping.");
    for (auto& f : trois) {
        ASSERT_EQ(f.wait_for(8s), std::future_status::ready);
        EXPECT_EQ(f.get().error(), "Requête annulée (connexion fermée)");
    }
    EXPECT_TRUE(journal_.contient("[OBS] Close frame reçu : code=1001, reason=Server stopping."));
    ASSERT_TRUE(ServeurObsFactice::attendre([&] { return obs.identifications() >= 2; }));
    EXPECT_TRUE(journal_.contient("[OBS] Connexion perdue — reconnexion dans 1s"));

    // A disconnect with fifty requests in flight returns at once and cancels them all.
    ASSERT_TRUE(ServeurObsFactice::attendre([&] {
        std::size_t connectes = 0;
        for (const auto& e : etats()) connectes += e["etat"] == "connecte";
        return connectes >= 2;
    }));
    const std::size_t avant = obs.textes_recus().size();
    auto cinquante = lancer(50);
    ASSERT_TRUE(ServeurObsFactice::attendre([&] { return obs.textes_recus().size() >= avant + 50; }));
    ASSERT_TRUE(appeler("obs_deconnecter"));
    // Ended with the supervisor, before `deconnecter` returned.
    EXPECT_EQ(client->taches_en_cours(), 0u);
    // Cancelled by the disconnect, not left to their 10 s time-out.
    for (auto& f : cinquante) {
        ASSERT_EQ(f.wait_for(8s), std::future_status::ready);
        EXPECT_EQ(f.get().error(), "Requête annulée (connexion fermée)");
    }
    // obs_deconnecter sends no event, nor does the supervisor it stopped.
    EXPECT_NE(etats().back()["etat"], "deconnecte");
    auto apres = requete("GetVersion");
    EXPECT_EQ(apres.error(), "Non connecté à OBS");
}

TEST_F(ClientObs, EvenementsPingsEtFermetureSansCode) {
    ServeurObsFactice obs;
    connecter(obs.url());
    ASSERT_TRUE(attendre_etat("connecte"));
    obs.envoyer_evenement("StreamStateChanged", Json{{"outputActive", true}, {"outputState", "OBS_WEBSOCKET_OUTPUT_STARTED"}});
    obs.envoyer_evenement("SceneListChanged", Json{{"scenes", Json::array()}});
    obs.envoyer_evenement("CurrentProfileChanged", Json{{"profileName", 3}});
    obs.envoyer_evenement("currentprogramscenechanged", Json{{"sceneName", "x"}});
    obs.envoyer_evenement("RecordStateChanged", Json{{"outputActive", false}, {"outputState", "OBS_WEBSOCKET_OUTPUT_STOPPED"}, {"outputPath", nullptr}});
    obs.envoyer_evenement("CurrentProgramSceneChanged", Json::object());
    obs.envoyer_evenement("CurrentProfileChanged", Json{{"profileName", "QA"}});
    obs.pinger("battement");
    ASSERT_TRUE(ServeurObsFactice::attendre([&] { return !banc.app->evenements("obs:profil-change").empty(); }));
    EXPECT_EQ(banc.app->evenements("obs:stream-change").at(0).charge.dump(),
              R"({"actif":true,"duree":0,"etat":"OBS_WEBSOCKET_OUTPUT_STARTED","octets":0})");
    EXPECT_EQ(banc.app->evenements("obs:scenes-modifiees").at(0).charge.dump(), "{}");
    EXPECT_EQ(banc.app->evenements("obs:record-change").at(0).charge.dump(),
              R"({"actif":false,"chemin":"","duree":0,"etat":"OBS_WEBSOCKET_OUTPUT_STOPPED","octets":0})");
    ASSERT_EQ(banc.app->evenements("obs:profil-change").size(), 1u);
    EXPECT_EQ(banc.app->evenements("obs:profil-change").at(0).charge.dump(), R"({"nomProfil":"QA"})");
    EXPECT_TRUE(banc.app->evenements("obs:scene-change").empty());
    EXPECT_TRUE(journal_.contient("Événement currentprogramscenechanged ignoré"));
    EXPECT_TRUE(journal_.contient("[OBS] CurrentProgramSceneChanged : données illisibles : {}"));
    EXPECT_TRUE(journal_.contient("[OBS] Stream state → actif=true, etat=OBS_WEBSOCKET_OUTPUT_STARTED, duree=0s"));
    ASSERT_TRUE(ServeurObsFactice::attendre([&] { return !obs.pongs_recus().empty(); }));
    EXPECT_EQ(obs.pongs_recus().at(0), "battement");

    // A user disconnect: a close frame goes to OBS and the session ends.
    ASSERT_TRUE(appeler("obs_deconnecter"));
    ASSERT_TRUE(ServeurObsFactice::attendre([&] { return obs.sessions_ouvertes() == 0; }));
}

TEST_F(ClientObs, RepriseAvecAttenteCroissanteSansErreurVisible) {
    // A port where nothing listens: every attempt fails at once.
    std::uint16_t port = 0;
    {
        ServeurObsFactice libre;
        port = libre.port();
    }
    connecter("ws://127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(ServeurObsFactice::attendre([&] { return journal_.contient("reconnexion dans 8s"); }));
    for (const auto& e : etats()) EXPECT_EQ(e["etat"], "en-cours");
    const auto texte = journal_.texte();
    std::vector<std::string> delais;
    for (std::size_t p = texte.find("reconnexion dans "); p != std::string::npos; p = texte.find("reconnexion dans ", p + 1)) {
        delais.push_back(texte.substr(p + 17, texte.find('s', p + 17) - p - 17));
    }
    ASSERT_GE(delais.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(delais.begin(), delais.begin() + 4), (std::vector<std::string>{"1", "2", "4", "8"}));
    EXPECT_TRUE(journal_.contient("[OBS] Erreur connexion : Impossible de joindre OBS sur ws://127.0.0.1:" +
                                  std::to_string(port) + "/. Vérifiez"));
    // One warning per attempt, with the client's own cause in it; OBS not started is no error.
    std::size_t lignes = 0, avertissements = 0, erreurs = 0;
    for (std::size_t debut = 0; debut < texte.size();) {
        const auto fin = std::min(texte.find('\n', debut), texte.size());
        const std::string_view ligne(texte.data() + debut, fin - debut);
        if (ligne.find("[OBS]") != std::string_view::npos) {
            if (ligne.find("Connexion WebSocket échouée") != std::string_view::npos) ++lignes;
            if (ligne.find("WARN ") != std::string_view::npos && ligne.find("Erreur connexion") != std::string_view::npos) {
                ++avertissements;
            }
            if (ligne.find("ERROR") != std::string_view::npos) ++erreurs;
        }
        debut = fin + 1;
    }
    EXPECT_EQ(lignes, delais.size()) << texte;
    EXPECT_EQ(avertissements, delais.size()) << texte;
    EXPECT_EQ(erreurs, 0u) << texte;
}

TEST_F(ClientObs, ConnexionsSimultaneesUnSeulSuperviseur) {
    ServeurObsFactice obs;
    std::vector<std::future<std::optional<Resultat<Json>>>> appels;
    for (int i = 0; i < 8; ++i) {
        appels.push_back(std::async(std::launch::async, [&] {
            return banc.appeler_json("obs_connecter", Json{{"url", obs.url()}, {"motDePasse", ""}}.dump());
        }));
    }
    for (auto& a : appels) ASSERT_TRUE(*a.get());
    // Each call stopped the one before it: the replaced supervisors end, one goes on.
    ASSERT_TRUE(ServeurObsFactice::attendre([&] { return client->taches_en_cours() == 1; }));
    ASSERT_TRUE(ServeurObsFactice::attendre([&] { return obs.sessions_ouvertes() == 1; }));
    ASSERT_TRUE(appeler("obs_deconnecter"));
    EXPECT_EQ(client->taches_en_cours(), 0u);  // nothing left to reconnect
    ASSERT_TRUE(ServeurObsFactice::attendre([&] { return obs.sessions_ouvertes() == 0; }));
}

TEST_F(ClientObs, SansConnexionEtAdresseInvalide) {
    auto r = requete("GetVersion");
    EXPECT_EQ(r.error(), "Non connecté à OBS");
    auto url = appeler("obs_connecter", R"({"url":"127.0.0.1:4455","motDePasse":""})");
    ASSERT_FALSE(url);
    EXPECT_EQ(url.error(), "URL invalide : relative URL without a base");
    EXPECT_TRUE(etats().empty());
    EXPECT_TRUE(appeler("obs_deconnecter"));
    EXPECT_EQ(appeler("obs_lister_scenes").error(), "Non connecté à OBS");
}
