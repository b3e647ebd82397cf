// CTest labels: tsan
// The production commands (profiles, recording, streaming, sources) against the loopback obs-websocket
// fake: the exact request data they send, the replies a real OBS does not give (no data, wrong types,
// fractions, negatives), refusals, silence, a dropped connection, and what reaches the log.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "aides/connexion_obs.hpp"
#include "aides/horloge_manuelle.hpp"
#include "fakes/serveur_obs_factice.hpp"
#include "features/production/production_commun.hpp"
#include "obs/client/obs_client.hpp"

using aides::ActionFactice;
using aides::ServeurObsFactice;
using namespace std::chrono_literals;

namespace {

struct Requete {
    std::string type;
    std::string donnees;  // requestData as written in the frame ("absent" when left out)
};

class ProductionFactice : public ::testing::Test {
protected:
    void SetUp() override {
        aides::ScenarioObs scenario;
        scenario.gestionnaire = [this](const std::string& type, const Json& donnees) { return repondre(type, donnees); };
        obs_ = std::make_unique<ServeurObsFactice>(std::move(scenario));
        obs::Reglages reglages;
        // On a clock of the test's own: a reply a loaded machine delays is never taken for silence, and
        // the silence the test wants ends when the test moves the clock.
        reglages.delai_reponse = 500ms;
        reglages.pause_identifie = 0ms;
        reglages.delai_identification = 1h;
        client = ObsClient::nouveau(reglages, horloge);
        aides::brancher_obs(banc, client);
        aides::enregistrer_production(banc.registre);
        ASSERT_TRUE(aides::connecter_obs(banc, obs_->url()));
    }
    void TearDown() override {
        aides::attendre(banc.runtime, deconnecter(*client));
    }

    // What the fake answers to `type`: the test's own answer, or success without data.
    void quand(const std::string& type, std::function<ActionFactice(const Json&)> action) {
        std::lock_guard verrou(mutex_);
        actions_[type] = std::move(action);
    }
    void quand(const std::string& type, ActionFactice action) {
        quand(type, [action](const Json&) { return action; });
    }
    // A reply whose `responseData` is this JSON text exactly (null, repeated keys…).
    void quand_brut(const std::string& type, std::string donnees) {
        quand(type, [this, type, donnees](const Json&) {
            ActionFactice action;
            const Json derniere = Json::parse(obs_->textes_recus().back());
            action.texte_brut = R"({"op":7,"d":{"requestType":")" + type + R"(","requestId":")" +
                                derniere["d"]["requestId"].get<std::string>() +
                                R"(","requestStatus":{"result":true,"code":100},"responseData":)" + donnees + "}}";
            return action;
        });
    }
    static ActionFactice refus(std::uint32_t code, std::optional<std::string> commentaire) {
        return aides::refus_obs(code, std::move(commentaire));
    }
    static ActionFactice donnees(Json valeur) { return aides::succes_obs(std::move(valeur)); }

    Resultat<Json> appeler(const std::string& nom, const Json& arguments = Json::object()) {
        auto r = banc.appeler(nom, arguments);
        if (!r) return echec("non enregistrée : " + nom);
        return *r;
    }
    std::vector<Requete> requetes() const {
        std::vector<Requete> sortie;
        for (const auto& texte : obs_->textes_recus()) {
            const Json message = Json::parse(texte);
            if (message["op"] != 6) continue;
            const Json& d = message["d"];
            sortie.push_back({d["requestType"], d.contains("requestData") ? d["requestData"].dump() : "absent"});
        }
        return sortie;
    }
    std::vector<std::string> types_depuis(std::size_t debut) const {
        std::vector<std::string> types;
        const auto toutes = requetes();
        for (std::size_t i = debut; i < toutes.size(); ++i) types.push_back(toutes[i].type);
        return types;
    }
    // The log lines of the production features (their targets), in order.
    std::vector<std::string> lignes_production() const {
        std::vector<std::string> lignes;
        std::istringstream texte(journal_.texte());
        for (std::string ligne; std::getline(texte, ligne);) {
            for (std::string_view cible : {recording::cible, streaming::cible, sources::cible}) {
                const auto position = ligne.find(std::string(cible) + "] ");
                if (position == std::string::npos) continue;
                // "[2026-… INFO  …features::recording] [OBS] StartRecord demandé" → "INFO [OBS] StartRecord demandé"
                std::istringstream entete(ligne.substr(1, position));
                std::string instant, nom_niveau;
                entete >> instant >> nom_niveau;
                lignes.push_back(nom_niveau + " " + ligne.substr(position + cible.size() + 2));
            }
        }
        return lignes;
    }

    aides::CaptureJournal journal_;
    std::shared_ptr<aides::HorlogeManuelle> horloge = std::make_shared<aides::HorlogeManuelle>();
    std::unique_ptr<ServeurObsFactice> obs_;
    aides::BancCommandes banc;
    std::shared_ptr<ObsClient> client;

private:
    ActionFactice repondre(const std::string& type, const Json& donnees) {
        std::function<ActionFactice(const Json&)> action;
        {
            std::lock_guard verrou(mutex_);
            if (auto it = actions_.find(type); it != actions_.end()) action = it->second;
        }
        if (action) return action(donnees);
        return {};
    }

    std::mutex mutex_;
    std::map<std::string, std::function<ActionFactice(const Json&)>> actions_;
};

const char* const toutes_les_commandes[] = {
    "obs_lister_profils", "obs_changer_profil", "obs_creer_profil", "obs_supprimer_profil",
    "obs_start_record", "obs_stop_record", "obs_pause_record", "obs_reprendre_record", "obs_statut_record",
    "obs_ecrire_parametre_profil", "obs_lire_parametre_profil", "obs_definir_dossier_record", "obs_lire_dossier_record",
    "obs_ecrire_config_stream", "obs_lire_config_stream", "obs_stats_stream", "obs_statut_stream", "obs_stop_stream",
    "obs_start_stream", "obs_capturer_source", "obs_lister_sources_scene",
};

Json arguments_de(std::string_view commande) {
    if (commande.find("profil") != std::string_view::npos && commande != "obs_lister_profils") {
        if (commande.ends_with("parametre_profil")) return Json{{"categorie", "C"}, {"nom", "N"}, {"valeur", "V"}};
        return Json{{"nomProfil", "P"}};
    }
    if (commande == "obs_definir_dossier_record") return Json{{"dossier", "/d"}};
    if (commande == "obs_ecrire_config_stream") return Json{{"typeService", "twitch"}, {"parametres", Json::object()}};
    if (commande == "obs_capturer_source") return Json{{"nomSource", "S"}};
    if (commande == "obs_lister_sources_scene") return Json{{"nomScene", "S"}};
    return Json::object();
}

}  // namespace

TEST_F(ProductionFactice, DonneesDeRequeteTellesQueLaPageLesDonne) {
    struct Cas {
        const char* commande;
        const char* arguments;
        const char* type;
        const char* donnees;
    };
    const Cas cas[] = {
        {"obs_lister_profils", "{}", "GetProfileList", "{}"},
        {"obs_changer_profil", R"({"nomProfil":" Jeu "})", "SetCurrentProfile", R"({"profileName":" Jeu "})"},
        {"obs_creer_profil", R"({"nomProfil":""})", "CreateProfile", R"({"profileName":""})"},
        {"obs_supprimer_profil", R"({"nomProfil":"QA"})", "RemoveProfile", R"({"profileName":"QA"})"},
        {"obs_start_record", "{}", "StartRecord", "{}"},
        {"obs_stop_record", "{}", "StopRecord", "{}"},
        {"obs_pause_record", "{}", "PauseRecord", "{}"},
        {"obs_reprendre_record", "{}", "ResumeRecord", "{}"},
        {"obs_statut_record", "{}", "GetRecordStatus", "{}"},
        {"obs_lire_parametre_profil", R"({"categorie":"SimpleOutput","nom":"RecFormat"})", "GetProfileParameter",
         R"({"parameterCategory":"SimpleOutput","parameterName":"RecFormat"})"},
        {"obs_ecrire_parametre_profil", R"({"categorie":"SimpleOutput","nom":"VBitrate","valeur":"2500"})",
         "SetProfileParameter", R"({"parameterCategory":"SimpleOutput","parameterName":"VBitrate","parameterValue":"2500"})"},
        {"obs_ecrire_parametre_profil", R"({"categorie":"AdvOut","nom":"RecRescale","valeur":""})", "SetProfileParameter",
         R"({"parameterCategory":"AdvOut","parameterName":"RecRescale","parameterValue":""})"},
        {"obs_lire_dossier_record", "{}", "GetRecordDirectory", "{}"},
        {"obs_definir_dossier_record", R"({"dossier":" /tmp/x "})", "SetRecordDirectory", R"({"recordDirectory":" /tmp/x "})"},
        // The page's settings object is request data like any other: its keys are written in ascending order.
        {"obs_ecrire_config_stream", R"({"typeService":"twitch","parametres":{"server":"auto","key":"k","bwtest":false}})",
         "SetStreamServiceSettings",
         R"({"streamServiceSettings":{"bwtest":false,"key":"k","server":"auto"},"streamServiceType":"twitch"})"},
        {"obs_ecrire_config_stream", R"({"typeService":"","parametres":null})", "SetStreamServiceSettings",
         R"({"streamServiceSettings":null,"streamServiceType":""})"},
        {"obs_lire_config_stream", "{}", "GetStreamServiceSettings", "{}"},
        {"obs_statut_stream", "{}", "GetStreamStatus", "{}"},
        {"obs_start_stream", "{}", "StartStream", "{}"},
        {"obs_stop_stream", "{}", "StopStream", "{}"},
        {"obs_lister_sources_scene", R"({"nomScene":"Scène 1"})", "GetSceneItemList", R"({"sceneName":"Scène 1"})"},
        // A scene's name is captured like a source's: same fixed format and integer size.
        {"obs_capturer_source", R"({"nomSource":"Cam"})", "GetSourceScreenshot",
         R"({"imageFormat":"png","imageHeight":180,"imageWidth":320,"sourceName":"Cam"})"},
    };
    // Every query gets an empty object: all its fields take their defaults.
    for (const char* type : {"GetProfileList", "GetRecordStatus", "GetProfileParameter", "GetRecordDirectory",
                             "GetStreamServiceSettings", "GetStreamStatus", "GetSceneItemList", "GetSourceScreenshot"}) {
        quand(type, donnees(Json::object()));
    }
    for (const auto& c : cas) {
        const std::size_t avant = requetes().size();
        auto r = appeler(c.commande, Json::parse(c.arguments));
        ASSERT_TRUE(r) << c.commande << " : " << r.error();
        const auto envoyees = requetes();
        ASSERT_EQ(envoyees.size(), avant + 1) << c.commande;
        EXPECT_EQ(envoyees.back().type, c.type) << c.commande;
        EXPECT_EQ(envoyees.back().donnees, c.donnees) << c.commande;
    }
    // The raw frame: `{}` is written, never left out, never null.
    EXPECT_NE(obs_->textes_recus().back().find(R"("requestData":{"imageFormat":"png","imageHeight":180,"imageWidth":320,)"),
              std::string::npos);
}

TEST_F(ProductionFactice, ReponsesDecodees) {
    struct Cas {
        const char* commande;
        const char* type;
        const char* donnees;  // responseData as sent; nullptr: left out of the reply
        const char* attendu;  // the answer, or "! " and the error text
    };
    const Cas cas[] = {
        {"obs_lister_profils", "GetProfileList", R"({"profiles":["Sans titre","QA"],"currentProfileName":"QA"})",
         R"({"profils":["Sans titre","QA"],"profilActif":"QA"})"},
        {"obs_lister_profils", "GetProfileList", R"({"profiles":["A"],"currentProfileName":null})",
         R"({"profils":["A"],"profilActif":null})"},
        {"obs_lister_profils", "GetProfileList", nullptr,
         "! GetProfileList invalide : invalid type: null, expected struct ReponseProfileList"},
        {"obs_lister_profils", "GetProfileList", R"({"profiles":[1]})",
         "! GetProfileList invalide : invalid type: integer `1`, expected a string"},
        {"obs_statut_record", "GetRecordStatus", R"({"outputActive":true})",
         R"({"actif":true,"octets":0,"duree":0,"pause":false})"},
        {"obs_statut_record", "GetRecordStatus", R"({"outputActive":true,"outputDuration":1500.5})",
         "! GetRecordStatus invalide : invalid type: floating point `1500.5`, expected u64"},
        {"obs_statut_record", "GetRecordStatus", R"({"outputBytes":-1})",
         "! GetRecordStatus invalide : invalid value: integer `-1`, expected u64"},
        {"obs_statut_record", "GetRecordStatus", "null",
         "! GetRecordStatus invalide : invalid type: null, expected struct ReponseRecordStatus"},
        {"obs_statut_record", "GetRecordStatus", R"("actif")",
         R"(! GetRecordStatus invalide : invalid type: string "actif", expected struct ReponseRecordStatus)"},
        {"obs_statut_record", "GetRecordStatus", "[true]",
         "! GetRecordStatus invalide : invalid type: sequence, expected struct ReponseRecordStatus"},
        // A key given twice inside the data keeps its last value.
        {"obs_statut_record", "GetRecordStatus", R"({"outputBytes":-1,"outputBytes":12})",
         R"({"actif":false,"octets":12,"duree":0,"pause":false})"},
        {"obs_lire_parametre_profil", "GetProfileParameter", R"({"parameterValue":null,"defaultParameterValue":"mp4"})", R"("")"},
        {"obs_lire_parametre_profil", "GetProfileParameter", "{}", R"("")"},
        {"obs_lire_parametre_profil", "GetProfileParameter", R"({"parameterValue":"mkv"})", R"("mkv")"},
        {"obs_lire_parametre_profil", "GetProfileParameter", R"({"parameterValue":2500})",
         "! GetProfileParameter invalide : invalid type: integer `2500`, expected a string"},
        {"obs_lire_parametre_profil", "GetProfileParameter", nullptr,
         "! GetProfileParameter invalide : invalid type: null, expected struct ReponseProfileParameter"},
        {"obs_lire_dossier_record", "GetRecordDirectory", R"({"recordDirectory":""})", R"("")"},
        {"obs_lire_dossier_record", "GetRecordDirectory", R"({"recordDirectory":null})", R"("")"},
        {"obs_lire_dossier_record", "GetRecordDirectory", R"({"recordDirectory":"/v"})", R"("/v")"},
        {"obs_lire_dossier_record", "GetRecordDirectory", R"({"recordDirectory":false})",
         "! GetRecordDirectory invalide : invalid type: boolean `false`, expected a string"},
        {"obs_lire_config_stream", "GetStreamServiceSettings", R"({"streamServiceType":null})",
         R"({"typeService":"","parametres":null})"},
        {"obs_lire_config_stream", "GetStreamServiceSettings", nullptr,
         "! GetStreamServiceSettings invalide : invalid type: null, expected struct ReponseStreamServiceSettings"},
        {"obs_statut_stream", "GetStreamStatus", R"({"outputActive":true,"outputCongestion":0.1,"outputBytes":10,"extra":[1]})",
         R"({"actif":true,"octets":10,"duree":0,"congestion":0.1,"reconnect":false})"},
        {"obs_statut_stream", "GetStreamStatus", R"({"outputBytes":10.5})",
         "! GetStreamStatus invalide : invalid type: floating point `10.5`, expected u64"},
        {"obs_statut_stream", "GetStreamStatus", R"({"outputDuration":-5})",
         "! GetStreamStatus invalide : invalid value: integer `-5`, expected u64"},
        {"obs_lister_sources_scene", "GetSceneItemList", "{}", "[]"},
        {"obs_lister_sources_scene", "GetSceneItemList",
         R"({"sceneItems":[{"sourceName":"Cam","inputKind":"v4l2_input","sceneItemIndex":1},{"sourceName":"Cam","inputKind":null,"sceneItemIndex":0}]})",
         R"([{"nom":"Cam","typeSource":"v4l2_input","index":1},{"nom":"Cam","typeSource":"","index":0}])"},
        {"obs_lister_sources_scene", "GetSceneItemList", R"({"sceneItems":[{"sourceName":null}]})",
         "! GetSceneItemList invalide : invalid type: null, expected a string"},
        {"obs_lister_sources_scene", "GetSceneItemList", R"({"sceneItems":[{"sourceName":"A","sceneItemIndex":-2}]})",
         "! GetSceneItemList invalide : invalid value: integer `-2`, expected u32"},
        // As everywhere in OBS's data, a key given twice in an item keeps its last value.
        {"obs_lister_sources_scene", "GetSceneItemList", R"({"sceneItems":[{"sourceName":null,"sceneItemIndex":-1,"sourceName":"A","sceneItemIndex":4}]})",
         R"([{"nom":"A","typeSource":"","index":4}])"},
        {"obs_lister_sources_scene", "GetSceneItemList", "7",
         "! GetSceneItemList invalide : invalid type: integer `7`, expected struct ReponseSceneItems"},
        {"obs_capturer_source", "GetSourceScreenshot", R"({"imageData":"data:image/png;base64,iVBORw0KGgo="})",
         R"("data:image/png;base64,iVBORw0KGgo=")"},
        {"obs_capturer_source", "GetSourceScreenshot", R"({"imageData":"iVBORw0KGgo="})", R"("iVBORw0KGgo=")"},
        {"obs_capturer_source", "GetSourceScreenshot", "{}", R"("")"},
        {"obs_capturer_source", "GetSourceScreenshot", R"({"imageData":null})",
         "! GetSourceScreenshot invalide : invalid type: null, expected a string"},
    };
    for (const auto& c : cas) {
        if (c.donnees) quand_brut(c.type, c.donnees);
        else quand(c.type, ActionFactice{});
        auto r = appeler(c.commande, arguments_de(c.commande));
        EXPECT_EQ(r ? r->dump() : "! " + r.error(), c.attendu) << c.commande << " " << (c.donnees ? c.donnees : "(absent)");
    }
    // The listing logs its count on success only; the queries log nothing else.
    const auto lignes = lignes_production();
    EXPECT_EQ(lignes, (std::vector<std::string>{"INFO [OBS] Sources de 'S' : 0 source(s)",
                                                "INFO [OBS] Sources de 'S' : 2 source(s)",
                                                "INFO [OBS] Sources de 'S' : 1 source(s)"}));
}

TEST_F(ProductionFactice, RefusDObsTelsQuelsEtSeulesLesSixActionsJournalisent) {
    for (const char* type : {"GetProfileList", "SetCurrentProfile", "CreateProfile", "RemoveProfile", "StartRecord",
                             "StopRecord", "PauseRecord", "ResumeRecord", "GetRecordStatus", "SetProfileParameter",
                             "GetProfileParameter", "GetRecordDirectory", "SetStreamServiceSettings",
                             "GetStreamServiceSettings", "GetStats", "GetStreamStatus", "StopStream", "StartStream",
                             "GetSourceScreenshot", "GetSceneItemList", "GetVersion"}) {
        quand(type, refus(600, "Refus « " + std::string(type) + " »."));
    }
    // The recording folder is refused by an OBS that knows the request.
    quand("SetRecordDirectory", refus(500, std::nullopt));
    quand("GetVersion", donnees(Json{{"availableRequests", {"SetRecordDirectory"}}}));
    for (const char* commande : toutes_les_commandes) {
        auto r = appeler(commande, arguments_de(commande));
        ASSERT_FALSE(r) << commande;
        const std::string type = commande == std::string("obs_definir_dossier_record") ? "SetRecordDirectory"
                                                                                        : requetes().back().type;
        if (type == "SetRecordDirectory") {
            // Without a comment the refusal text ends with ": ".
            EXPECT_EQ(r.error(), "Requête SetRecordDirectory échouée : ") << commande;
        } else {
            EXPECT_EQ(r.error(), "Requête " + type + " échouée : Refus « " + type + " ».") << commande;
        }
    }
    EXPECT_EQ(lignes_production(),
              (std::vector<std::string>{
                  "INFO [OBS] StartRecord demandé", "ERROR [OBS] StartRecord échoué : Requête StartRecord échouée : Refus « StartRecord ».",
                  "INFO [OBS] StopRecord demandé", "ERROR [OBS] StopRecord échoué : Requête StopRecord échouée : Refus « StopRecord ».",
                  "INFO [OBS] PauseRecord demandé", "ERROR [OBS] PauseRecord échoué : Requête PauseRecord échouée : Refus « PauseRecord ».",
                  "INFO [OBS] ResumeRecord demandé", "ERROR [OBS] ResumeRecord échoué : Requête ResumeRecord échouée : Refus « ResumeRecord ».",
                  "INFO [OBS] SetStreamServiceSettings demandé (service='twitch', parametres=[REDACTÉ])",
                  "INFO [OBS] StopStream demandé", "ERROR [OBS] StopStream échoué : Requête StopStream échouée : Refus « StopStream ».",
                  "INFO [OBS] StartStream demandé", "ERROR [OBS] StartStream échoué : Requête StartStream échouée : Refus « StartStream ».",
              }));
}

TEST_F(ProductionFactice, ActionsReussiesIgnorentLesDonneesEtJournalisent) {
    // Whatever data comes back, an action answers null.
    for (const char* type : {"StartRecord", "StopRecord", "PauseRecord", "ResumeRecord", "StartStream", "StopStream",
                             "SetCurrentProfile", "CreateProfile", "RemoveProfile", "SetProfileParameter",
                             "SetStreamServiceSettings", "SetRecordDirectory"}) {
        quand(type, donnees(Json{{"outputPath", "/tmp/a.mkv"}, {"bizarre", {1, 2}}}));
    }
    for (const char* commande : {"obs_start_record", "obs_pause_record", "obs_pause_record", "obs_reprendre_record",
                                 "obs_stop_record", "obs_start_stream", "obs_stop_stream", "obs_changer_profil",
                                 "obs_creer_profil", "obs_supprimer_profil", "obs_ecrire_parametre_profil",
                                 "obs_ecrire_config_stream", "obs_definir_dossier_record"}) {
        auto r = appeler(commande, arguments_de(commande));
        ASSERT_TRUE(r) << commande << " : " << r.error();
        EXPECT_TRUE(r->is_null()) << commande;
    }
    // Pausing twice sends PauseRecord twice: no state is checked before acting.
    EXPECT_EQ(types_depuis(0),
              (std::vector<std::string>{"StartRecord", "PauseRecord", "PauseRecord", "ResumeRecord", "StopRecord",
                                        "StartStream", "StopStream", "SetCurrentProfile", "CreateProfile", "RemoveProfile",
                                        "SetProfileParameter", "SetStreamServiceSettings", "SetRecordDirectory"}));
    EXPECT_EQ(lignes_production(),
              (std::vector<std::string>{
                  "INFO [OBS] StartRecord demandé", "INFO [OBS] StartRecord OK", "INFO [OBS] PauseRecord demandé",
                  "INFO [OBS] PauseRecord OK", "INFO [OBS] PauseRecord demandé", "INFO [OBS] PauseRecord OK",
                  "INFO [OBS] ResumeRecord demandé", "INFO [OBS] ResumeRecord OK", "INFO [OBS] StopRecord demandé",
                  "INFO [OBS] StopRecord OK", "INFO [OBS] StartStream demandé", "INFO [OBS] StartStream OK",
                  "INFO [OBS] StopStream demandé", "INFO [OBS] StopStream OK",
                  "INFO [OBS] SetStreamServiceSettings demandé (service='twitch', parametres=[REDACTÉ])",
              }));
}

TEST_F(ProductionFactice, SansConnexion) {
    aides::attendre(banc.runtime, deconnecter(*client));
    for (const char* commande : toutes_les_commandes) {
        auto r = appeler(commande, arguments_de(commande));
        ASSERT_FALSE(r) << commande;
        EXPECT_EQ(r.error(), "Non connecté à OBS") << commande;
    }
    const auto lignes = lignes_production();
    EXPECT_EQ(std::count(lignes.begin(), lignes.end(), "INFO [OBS] StopRecord demandé"), 1);
    EXPECT_EQ(std::count(lignes.begin(), lignes.end(), "ERROR [OBS] StopRecord échoué : Non connecté à OBS"), 1);
    EXPECT_EQ(std::count(lignes.begin(), lignes.end(), "ERROR [OBS] StartStream échoué : Non connecté à OBS"), 1);
    // The settings' request line, and no line after it.
    EXPECT_EQ(std::count(lignes.begin(), lignes.end(),
                         "INFO [OBS] SetStreamServiceSettings demandé (service='twitch', parametres=[REDACTÉ])"),
              1);
    EXPECT_EQ(lignes.size(), 13u);  // 6 actions × 2 lines, and the settings' line
}

TEST_F(ProductionFactice, ArgumentManquantOuMalTypeNEnvoieRien) {
    const std::size_t avant = requetes().size();
    EXPECT_FALSE(appeler("obs_changer_profil", Json::object()));
    EXPECT_FALSE(appeler("obs_capturer_source", Json{{"nomSource", 3}}));
    EXPECT_FALSE(appeler("obs_ecrire_config_stream", Json{{"parametres", Json::object()}}));
    EXPECT_FALSE(appeler("obs_ecrire_config_stream", Json{{"typeService", nullptr}, {"parametres", Json::object()}}));
    EXPECT_FALSE(appeler("obs_ecrire_parametre_profil", Json{{"categorie", "C"}, {"nom", "N"}}));
    EXPECT_EQ(requetes().size(), avant);
    EXPECT_TRUE(lignes_production().empty());
}

TEST_F(ProductionFactice, StatistiquesDeuxRequetesStrictementEnSequence) {
    const Json stats{{"cpuUsage", 2}, {"activeFps", 30}, {"averageFrameRenderTime", 0.5},
                     {"renderSkippedFrames", 0}, {"renderTotalFrames", 90}, {"outputSkippedFrames", 1},
                     {"outputTotalFrames", 89}};
    const Json statut{{"outputActive", true}, {"outputBytes", 625000}, {"outputDuration", 5000},
                      {"outputCongestion", 0.1}, {"outputReconnecting", false}};
    struct Cas {
        std::function<void()> preparer;
        std::vector<std::string> envoyees;
        const char* attendu;
        bool sans_reponse = false;  // the clock passes the reply's deadline once the request is out
    };
    const Cas cas[] = {
        {[&] { quand("GetStats", refus(700, "non")); }, {"GetStats"}, "! Requête GetStats échouée : non"},
        {[&] { quand("GetStats", donnees(Json{{"renderTotalFrames", 1.5}})); }, {"GetStats"},
         "! GetStats invalide : invalid type: floating point `1.5`, expected u64"},
        // Never answered: the time-out ends the call, and the second request was never sent meanwhile.
        {[&] {
             ActionFactice silence;
             silence.ignorer = true;
             quand("GetStats", silence);
         },
         {"GetStats"}, "! Timeout : OBS n'a pas répondu en 0.5s", true},
        {[&] {
             quand("GetStats", donnees(stats));
             quand("GetStreamStatus", refus(501, "arrêté"));
         },
         {"GetStats", "GetStreamStatus"}, "! Requête GetStreamStatus échouée : arrêté"},
        {[&] { quand("GetStreamStatus", donnees(Json{{"outputBytes", -1}})); }, {"GetStats", "GetStreamStatus"},
         "! GetStreamStatus invalide : invalid value: integer `-1`, expected u64"},
        {[&] { quand("GetStreamStatus", donnees(statut)); }, {"GetStats", "GetStreamStatus"},
         R"({"cpu":2.0,"fps":30.0,"tempsRendu":0.5,"framesRenduSautees":0,"framesRenduTotal":90,"framesSortieSautees":1,)"
         R"("framesSortieTotal":89,"streamActif":true,"streamOctets":625000,"streamDuree":5000,"streamCongestion":0.1,)"
         R"("streamReconnect":false})"},
    };
    for (const auto& c : cas) {
        c.preparer();
        const std::size_t avant = requetes().size();
        std::jthread echeance;
        if (c.sans_reponse) {
            echeance = std::jthread([&] {
                if (ServeurObsFactice::attendre([&] { return requetes().size() > avant; })) horloge->avancer(500ms);
            });
        }
        auto r = appeler("obs_stats_stream");
        EXPECT_EQ(r ? r->dump() : "! " + r.error(), c.attendu);
        EXPECT_EQ(types_depuis(avant), c.envoyees) << c.attendu;
    }
    EXPECT_TRUE(lignes_production().empty());
}

TEST_F(ProductionFactice, DossierRecordSurUnObsSansSetRecordDirectory) {
    // OBS 29 (obs-websocket 5.1): SetRecordDirectory is an unknown request (204), GetVersion does not list it.
    quand("SetRecordDirectory", refus(204, "Your request type is not valid."));
    quand("GetVersion", donnees(Json{{"obsVersion", "29.0.2"},
                                     {"availableRequests", {"GetVersion", "GetRecordDirectory", "SetProfileParameter"}}}));
    struct Cas {
        const char* mode;
        const char* type_record;
        std::vector<std::string> envoyees;
        const char* parametre;  // the SetProfileParameter request data
    };
    const Cas cas[] = {
        {"Simple", "", {"SetRecordDirectory", "GetVersion", "GetProfileParameter", "SetProfileParameter"},
         R"({"parameterCategory":"SimpleOutput","parameterName":"FilePath","parameterValue":" /home/u/Vidéos "})"},
        {"advanced", "Standard",
         {"SetRecordDirectory", "GetVersion", "GetProfileParameter", "GetProfileParameter", "SetProfileParameter"},
         R"({"parameterCategory":"AdvOut","parameterName":"RecFilePath","parameterValue":" /home/u/Vidéos "})"},
        {"Advanced", "FFmpeg",
         {"SetRecordDirectory", "GetVersion", "GetProfileParameter", "GetProfileParameter", "SetProfileParameter"},
         R"({"parameterCategory":"AdvOut","parameterName":"FFFilePath","parameterValue":" /home/u/Vidéos "})"},
    };
    for (const auto& c : cas) {
        const std::string mode = c.mode, type_record = c.type_record;
        quand("GetProfileParameter", [mode, type_record](const Json& d) {
            const Json valeur = d["parameterName"] == "Mode" ? Json(mode) : Json(type_record);
            return donnees(Json{{"parameterValue", valeur}, {"defaultParameterValue", nullptr}});
        });
        const std::size_t avant = requetes().size();
        auto r = appeler("obs_definir_dossier_record", Json{{"dossier", " /home/u/Vidéos "}});
        ASSERT_TRUE(r) << r.error();
        EXPECT_TRUE(r->is_null());
        EXPECT_EQ(types_depuis(avant), c.envoyees) << c.mode;
        EXPECT_EQ(requetes().back().donnees, c.parametre) << c.mode;
    }

    // The fallback's own failures come back as they are.
    quand("GetProfileParameter", refus(600, "profil illisible"));
    auto echouee = appeler("obs_definir_dossier_record", Json{{"dossier", "/v"}});
    EXPECT_EQ(echouee.error(), "Requête GetProfileParameter échouée : profil illisible");
    // When OBS's list of requests cannot be read, SetRecordDirectory's own refusal is the answer.
    quand("GetVersion", refus(500, "?"));
    echouee = appeler("obs_definir_dossier_record", Json{{"dossier", "/v"}});
    EXPECT_EQ(echouee.error(), "Requête SetRecordDirectory échouée : Your request type is not valid.");
    EXPECT_TRUE(lignes_production().empty());
}

TEST_F(ProductionFactice, DossierRecordSurUnObsQuiConnaitSetRecordDirectory) {
    quand("GetVersion", donnees(Json{{"availableRequests", {"GetVersion", "SetRecordDirectory"}}}));
    std::size_t avant = requetes().size();
    ASSERT_TRUE(appeler("obs_definir_dossier_record", Json{{"dossier", "/v"}}));
    EXPECT_EQ(types_depuis(avant), (std::vector<std::string>{"SetRecordDirectory"}));
    // OBS 30 refuses while a recording runs: that refusal is the answer, nothing is written around it.
    quand("SetRecordDirectory", refus(500, "Cannot change the record directory while recording."));
    avant = requetes().size();
    auto r = appeler("obs_definir_dossier_record", Json{{"dossier", "/v"}});
    EXPECT_EQ(r.error(), "Requête SetRecordDirectory échouée : Cannot change the record directory while recording.");
    EXPECT_EQ(types_depuis(avant), (std::vector<std::string>{"SetRecordDirectory", "GetVersion"}));
}

TEST_F(ProductionFactice, CapturesSimultaneesChacuneSaReponse) {
    // 30 captures in flight at once; OBS answers the last one first.
    quand("GetSourceScreenshot", [](const Json& d) {
        const std::string nom = d["sourceName"];
        ActionFactice action = donnees(Json{{"imageData", "data:image/png;base64," + nom}});
        action.delai = std::chrono::milliseconds(5 * (30 - std::stoi(nom.substr(1))));
        return action;
    });
    std::vector<std::future<Resultat<std::string>>> appels;
    for (int i = 0; i < 30; ++i) {
        appels.push_back(asio::co_spawn(banc.runtime.executeur(),
                                        sources::obs_capturer_source(client, "s" + std::to_string(i)), asio::use_future));
    }
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(appels[i].wait_for(10s), std::future_status::ready) << i;
        auto r = appels[i].get();
        ASSERT_TRUE(r) << i << " : " << r.error();
        EXPECT_EQ(*r, "data:image/png;base64,s" + std::to_string(i));
    }
}

TEST_F(ProductionFactice, CleDeStreamJamaisJournalisee) {
    const std::string cle = "live_123456_CleTresSecrete";
    const Json parametres{{"server", "rtmp://127.0.0.1/app"}, {"key", cle}, {"bwtest", false}};
    ASSERT_TRUE(appeler("obs_ecrire_config_stream", Json{{"typeService", "twitch"}, {"parametres", parametres}}));
    quand("SetStreamServiceSettings", refus(400, "Invalid settings: " + cle));
    EXPECT_FALSE(appeler("obs_ecrire_config_stream", Json{{"typeService", "twitch"}, {"parametres", parametres}}));
    quand("GetStreamServiceSettings", donnees(Json{{"streamServiceType", "twitch"}, {"streamServiceSettings", parametres}}));
    auto lue = appeler("obs_lire_config_stream");
    ASSERT_TRUE(lue);
    // The page gets the key as OBS holds it.
    EXPECT_EQ((*lue)["parametres"]["key"], cle);
    aides::attendre(banc.runtime, deconnecter(*client));
    EXPECT_FALSE(appeler("obs_ecrire_config_stream", Json{{"typeService", "twitch"}, {"parametres", parametres}}));

    EXPECT_EQ(lignes_production(),
              std::vector<std::string>(3, "INFO [OBS] SetStreamServiceSettings demandé (service='twitch', parametres=[REDACTÉ])"));
    // Every level of every target was captured.
    EXPECT_EQ(journal_.texte().find(cle), std::string::npos) << journal_.texte();
    EXPECT_EQ(journal_.texte().find("rtmp://127.0.0.1/app"), std::string::npos);
}

TEST_F(ProductionFactice, ToutesLesCommandesSontEnregistrees) {
    for (const char* commande : toutes_les_commandes) {
        EXPECT_TRUE(banc.appeler(commande, arguments_de(commande)).has_value()) << commande;
    }
}
