// CTest labels: tsan
// The music's and the waiting screen's OBS audio commands against the loopback obs-websocket fake playing
// a small OBS (obs_modele.hpp): the exact requests, an input left by an earlier run taken back, the
// desktop-audio items switched off and on again, and the refusals that end a command.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "aides/connexion_obs.hpp"
#include "fakes/obs_modele.hpp"
#include "fakes/serveur_obs_factice.hpp"
#include "features/ecran_attente/audio_obs.hpp"
#include "features/ecran_attente/commandes.hpp"
#include "features/lecteur_musique/commandes.hpp"
#include "obs/client/obs_client.hpp"
#include "plateforme/sortie_audio.hpp"

using aides::ServeurObsFactice;
using ::testing::ElementsAre;
using namespace std::chrono_literals;

namespace {

class ObsAudio : public ::testing::Test {
protected:
    void SetUp() override {
        modele.ajouter_scene("Tessaron");
        aides::ScenarioObs scenario;
        scenario.gestionnaire = [this](const std::string& type, const Json& d) { return modele.repondre(type, d); };
        obs_ = std::make_unique<ServeurObsFactice>(std::move(scenario));
        obs::Reglages reglages;
        reglages.delai_reponse = 2s;
        reglages.pause_identifie = 10ms;
        client = ObsClient::nouveau(reglages);
        aides::brancher_obs(banc, client);
        lecteur_musique::enregistrer_commandes(banc.registre);
        ecran_attente::enregistrer_commandes(banc.registre);
        ASSERT_TRUE(aides::connecter_obs(banc, obs_->url()));
    }
    void TearDown() override { aides::attendre(banc.runtime, deconnecter(*client)); }

    std::string appeler(const std::string& nom, const Json& arguments = Json::object()) {
        auto r = banc.appeler(nom, arguments);
        return r ? aides::valeur_ou_erreur(*r) : "non enregistrée";
    }
    void ajouter_item(const std::string& nom, const std::string& genre) { modele.ajouter_entree("Tessaron", nom, genre); }
    // "type data" of each request from the `debut`-th on, data with keys in ascending order.
    std::vector<std::string> requetes(std::size_t debut = 0) const { return modele.requetes(debut, true); }
    std::size_t nombre_requetes() const { return modele.nombre_requetes(); }
    std::map<std::string, bool> etats_items() const { return modele.items_actifs("Tessaron"); }

    aides::CaptureJournal journal;
    aides::ObsModele modele;
    std::unique_ptr<ServeurObsFactice> obs_;
    aides::BancCommandes banc;
    std::shared_ptr<ObsClient> client;
};

TEST_F(ObsAudio, MusiqueCreeeUneFoisPuisReprise) {
    ajouter_item("Micro", "pulse_input_capture");
    EXPECT_EQ(appeler("lecteur_musique_configurer_audio", {{"volume", 1.7}, {"sourceId", ""}}), R"("QIV Musique")");
    EXPECT_THAT(requetes(), ElementsAre(
        "GetInputList {}",
        R"(CreateInput {"inputKind":"pulse_output_capture","inputName":"QIV Musique","sceneItemEnabled":true,"sceneName":"Tessaron"})",
        R"(SetInputVolume {"inputName":"QIV Musique","inputVolumeMul":1.0})"));
    EXPECT_TRUE(journal.contient("[LecteurMusique] Source pulse_output_capture créée"));
    EXPECT_TRUE(journal.contient("[LecteurMusique] Audio configuré : source='QIV Musique', volume=1"));

    // The next run finds the input its predecessor left in OBS, in its scene, and only sets the volume.
    const auto avant = nombre_requetes();
    EXPECT_EQ(appeler("lecteur_musique_configurer_audio", {{"volume", 0.7}}), R"("QIV Musique")");
    EXPECT_THAT(requetes(avant), ElementsAre("GetInputList {}", R"(GetSceneItemList {"sceneName":"Tessaron"})",
                                             R"(SetInputVolume {"inputName":"QIV Musique","inputVolumeMul":0.7})"));
    EXPECT_TRUE(journal.contient("[LecteurMusique] Source 'QIV Musique' déjà présente dans OBS — réutilisée"));
    EXPECT_TRUE(journal.contient("volume=0.7"));

    // A chosen input: only its volume.
    const auto ensuite = nombre_requetes();
    EXPECT_EQ(appeler("lecteur_musique_configurer_audio", {{"volume", -0.2}, {"sourceId", "Micro"}}), R"("Micro")");
    EXPECT_THAT(requetes(ensuite), ElementsAre(R"(SetInputVolume {"inputName":"Micro","inputVolumeMul":0.0})"));
    EXPECT_EQ(modele.volume("Micro"), 0.0);
}

TEST_F(ObsAudio, MusiqueRefusDObsTransmis) {
    modele.retirer_scene("Tessaron");  // no "Tessaron" yet: nothing is created
    EXPECT_EQ(appeler("lecteur_musique_configurer_audio", {{"volume", 0.5}}),
              "Requête CreateInput échouée : No source was found by the name of `Tessaron`.");
    EXPECT_EQ(appeler("lecteur_musique_configurer_audio", {{"volume", 0.5}, {"sourceId", "Absente"}}),
              "Requête SetInputVolume échouée : No source was found by the name of `Absente`.");
    EXPECT_EQ(modele.volume("QIV Musique"), std::nullopt);
    // Missing or mistyped arguments never reach OBS.
    const auto avant = nombre_requetes();
    EXPECT_NE(appeler("lecteur_musique_configurer_audio", {{"sourceId", "x"}}).find("volume"), std::string::npos);
    EXPECT_NE(appeler("configurer_audio_ecran_attente", {{"volume", "fort"}}).find("volume"), std::string::npos);
    EXPECT_EQ(nombre_requetes(), avant);
}

TEST_F(ObsAudio, ListesDesSortiesAudio) {
    EXPECT_EQ(appeler("lecteur_musique_lister_sources_audio"), "[]");
    EXPECT_TRUE(journal.contient("[LecteurMusique] 0 source(s) audio trouvée(s)"));
    ajouter_item("Micro", "pulse_input_capture");
    ajouter_item("Desktop Audio", "pulse_output_capture");
    const std::string attendu = R"([{"inputKind":"pulse_output_capture","inputName":"Desktop Audio","unversionedInputKind":"pulse_output_capture"}])";
    EXPECT_EQ(appeler("lecteur_musique_lister_sources_audio"), attendu);
    EXPECT_EQ(appeler("lister_sources_audio"), attendu);
    EXPECT_TRUE(journal.contient("[Écran d'attente] 1 source(s) audio de sortie trouvée(s)"));
}

TEST_F(ObsAudio, EcranAttenteCoupeEtRetablitLAudioDuBureau) {
    ajouter_item("Audio du bureau", "pulse_output_capture");
    ajouter_item("Micro", "pulse_input_capture");
    ajouter_item("Bureau", "pulse_input_capture");  // named like it, but a microphone
    ajouter_item("DESKTOP Audio 2", "pulse_output_capture");
    ajouter_item("Jeu", "pulse_output_capture");

    EXPECT_EQ(appeler("configurer_audio_ecran_attente", {{"volume", 0.5}, {"sourceId", ""}}), R"("QIV Audio Écran d'attente")");
    EXPECT_THAT(requetes(), ElementsAre(
        "GetInputList {}",
        R"(CreateInput {"inputKind":"pulse_output_capture","inputName":"QIV Audio Écran d'attente","sceneItemEnabled":true,"sceneName":"Tessaron"})",
        R"(SetInputVolume {"inputName":"QIV Audio Écran d'attente","inputVolumeMul":0.5})",
        R"(GetSceneItemList {"sceneName":"Tessaron"})",
        R"(SetSceneItemEnabled {"sceneItemEnabled":false,"sceneItemId":1,"sceneName":"Tessaron"})",
        R"(SetSceneItemEnabled {"sceneItemEnabled":false,"sceneItemId":4,"sceneName":"Tessaron"})"));
    const std::map<std::string, bool> coupe = {{"Audio du bureau", false}, {"Bureau", true}, {"DESKTOP Audio 2", false},
                                               {"Jeu", true}, {"Micro", true}, {"QIV Audio Écran d'attente", true}};
    EXPECT_EQ(etats_items(), coupe);
    EXPECT_TRUE(journal.contient("[Écran d'attente] Création source audio 'QIV Audio Écran d'attente'"));
    EXPECT_TRUE(journal.contient("[Écran d'attente] Audio du bureau 'DESKTOP Audio 2' désactivé"));
    EXPECT_TRUE(journal.contient("[Écran d'attente] Audio configuré : source='QIV Audio Écran d'attente', volume=0.5"));

    EXPECT_EQ(appeler("restaurer_audio_ecran_attente"), "null");
    for (const auto& [nom, actif] : etats_items()) EXPECT_TRUE(actif) << nom;
    EXPECT_TRUE(journal.contient("[Écran d'attente] Audio du bureau 'Audio du bureau' réactivé"));
    EXPECT_TRUE(journal.contient("[Écran d'attente] Audio restauré"));

    // The next waiting screen takes the input back; a desktop input chosen as the source stays on.
    const auto avant = nombre_requetes();
    EXPECT_EQ(appeler("configurer_audio_ecran_attente", {{"volume", 3}}), R"("QIV Audio Écran d'attente")");
    EXPECT_EQ(requetes(avant).size(), 6u);
    EXPECT_TRUE(journal.contient("[Écran d'attente] Source audio 'QIV Audio Écran d'attente' déjà présente — réutilisée"));
    EXPECT_EQ(appeler("restaurer_audio_ecran_attente"), "null");
    EXPECT_EQ(appeler("configurer_audio_ecran_attente", {{"volume", 1}, {"sourceId", "Audio du bureau"}}), R"("Audio du bureau")");
    EXPECT_TRUE(etats_items()["Audio du bureau"]);
    EXPECT_FALSE(etats_items()["DESKTOP Audio 2"]);
}

TEST_F(ObsAudio, EcranAttenteArreteAuPremierRefus) {
    ajouter_item("Desktop Audio", "pulse_output_capture");
    ajouter_item("Audio du bureau", "pulse_output_capture");
    ajouter_item("Bureau 3", "pulse_output_capture");
    modele.refuser_nieme("SetSceneItemEnabled", 2, 600, "No scene items were found in the specified scene by that ID or name.");
    EXPECT_EQ(appeler("configurer_audio_ecran_attente", {{"volume", 0.2}}),
              "Requête SetSceneItemEnabled échouée : No scene items were found in the specified scene by that ID or name.");
    // The item already switched stays off, the one after the refusal untouched.
    const std::map<std::string, bool> attendu = {{"Audio du bureau", true}, {"Bureau 3", true}, {"Desktop Audio", false},
                                                 {"QIV Audio Écran d'attente", true}};
    EXPECT_EQ(etats_items(), attendu);
    EXPECT_FALSE(journal.contient("Audio configuré"));

    modele.retirer_scene("Tessaron");
    EXPECT_EQ(appeler("restaurer_audio_ecran_attente"), "Requête GetSceneItemList échouée : No source was found by the name of `Tessaron`.");
}

// An input of the program's left in OBS but not in "Tessaron" (the streamer removed it from the scene, or
// it lives in another scene only) plays nowhere on stream: it is put back before the command answers.
TEST_F(ObsAudio, EntreeHorsDeLaSceneRemiseEnPlace) {
    modele.ajouter_scene("Jeu");
    modele.ajouter_entree("Jeu", "QIV Musique", "pulse_output_capture");
    modele.ajouter_entree("", "QIV Audio Écran d'attente", "pulse_output_capture");
    EXPECT_EQ(appeler("lecteur_musique_configurer_audio", {{"volume", 0.5}}), R"("QIV Musique")");
    EXPECT_EQ(appeler("configurer_audio_ecran_attente", {{"volume", 0.5}}), R"("QIV Audio Écran d'attente")");
    EXPECT_THAT(modele.sources_de("Tessaron"), ElementsAre("QIV Musique", "QIV Audio Écran d'attente"));
    EXPECT_THAT(modele.sources_de("Jeu"), ElementsAre("QIV Musique"));
    EXPECT_TRUE(etats_items()["QIV Musique"]);
    EXPECT_TRUE(journal.contient("[LecteurMusique] Source 'QIV Musique' absente de la scène 'Tessaron' — ajoutée"));
    EXPECT_TRUE(journal.contient("[Écran d'attente] Source audio 'QIV Audio Écran d'attente' absente de la scène 'Tessaron' — ajoutée"));
    // Once there, nothing is added again.
    const auto avant = nombre_requetes();
    EXPECT_EQ(appeler("lecteur_musique_configurer_audio", {{"volume", 0.5}}), R"("QIV Musique")");
    for (const auto& r : requetes(avant)) EXPECT_THAT(r, ::testing::Not(::testing::StartsWith("CreateSceneItem"))) << r;
    // The page names the waiting screen's input once it knows it: removed from the scene meanwhile, it is
    // put back all the same.
    modele.retirer("QIV Audio Écran d'attente");
    modele.ajouter_entree("Jeu", "QIV Audio Écran d'attente", "pulse_output_capture");
    EXPECT_EQ(appeler("configurer_audio_ecran_attente", {{"volume", 0.5}, {"sourceId", "QIV Audio Écran d'attente"}}),
              R"("QIV Audio Écran d'attente")");
    EXPECT_THAT(modele.sources_de("Tessaron"), ElementsAre("QIV Musique", "QIV Audio Écran d'attente"));
}

// A list that OBS refuses, or answers without its inputs, is no absent input: nothing is created.
TEST_F(ObsAudio, ListeDesEntreesEnEchec) {
    modele.refuser("GetInputList", 500, "liste indisponible");
    EXPECT_EQ(appeler("lecteur_musique_configurer_audio", {{"volume", 0.5}}), "Requête GetInputList échouée : liste indisponible");
    EXPECT_EQ(appeler("configurer_audio_ecran_attente", {{"volume", 0.5}}), "Requête GetInputList échouée : liste indisponible");
    for (const auto& r : requetes()) EXPECT_EQ(r.rfind("GetInputList", 0), 0u) << r;
    EXPECT_FALSE(journal.contient("Audio configuré"));
}

// With the program's own sound output, both inputs capture its monitor: a new input from its creation,
// an input left by an earlier run (on the default output) pointed at it.
TEST_F(ObsAudio, EntreesSurLaSortieDuProgramme) {
    struct SortieDuProgramme {
        SortieDuProgramme() { plateforme::definir_moniteur_programme("qiv_dashboard.monitor"); }
        ~SortieDuProgramme() { plateforme::definir_moniteur_programme(std::nullopt); }
    } sortie;
    const auto reglages = [&](const std::string& nom) { return modele.entree(nom).value_or(aides::ObsModele::Entree{}).reglages; };
    modele.ajouter_entree("Tessaron", "QIV Audio Écran d'attente", "pulse_output_capture", Json{{"device_id", "default"}});
    modele.ajouter_entree("Tessaron", "Micro", "pulse_input_capture", Json{{"device_id", "alsa_input.usb"}});
    EXPECT_EQ(appeler("lecteur_musique_configurer_audio", {{"volume", 0.5}}), R"("QIV Musique")");
    EXPECT_EQ(appeler("configurer_audio_ecran_attente", {{"volume", 0.5}}), R"("QIV Audio Écran d'attente")");
    EXPECT_EQ(appeler("lecteur_musique_configurer_audio", {{"volume", 0.4}, {"sourceId", "Micro"}}), R"("Micro")");
    EXPECT_THAT(requetes(), ::testing::Contains(
        R"(CreateInput {"inputKind":"pulse_output_capture","inputName":"QIV Musique","inputSettings":{"device_id":"qiv_dashboard.monitor"},"sceneItemEnabled":true,"sceneName":"Tessaron"})"));
    EXPECT_EQ(reglages("QIV Musique"), Json::parse(R"({"device_id":"qiv_dashboard.monitor"})"));
    EXPECT_EQ(reglages("QIV Audio Écran d'attente"), Json::parse(R"({"device_id":"qiv_dashboard.monitor"})"));
    EXPECT_EQ(reglages("Micro"), Json::parse(R"({"device_id":"alsa_input.usb"})")) << "an input the streamer chose is left as it is";
}

TEST(ObsAudioDeconnecte, SansConnexion) {
    aides::BancCommandes banc;
    banc.etats.enregistrer(ObsClient::nouveau());
    lecteur_musique::enregistrer_commandes(banc.registre);
    ecran_attente::enregistrer_commandes(banc.registre);
    const auto texte = [&](const std::string& nom, const Json& arguments) {
        return aides::valeur_ou_erreur(*banc.appeler(nom, arguments));
    };
    EXPECT_EQ(texte("lecteur_musique_configurer_audio", {{"volume", 1}}), "Non connecté à OBS");
    EXPECT_EQ(texte("lecteur_musique_lister_sources_audio", Json::object()), "Non connecté à OBS");
    EXPECT_EQ(texte("lecteur_musique_restaurer_audio", Json::object()), "null");
    EXPECT_EQ(texte("configurer_audio_ecran_attente", {{"volume", 1}}), "Non connecté à OBS");
    EXPECT_EQ(texte("restaurer_audio_ecran_attente", Json::object()), "Non connecté à OBS");
    EXPECT_EQ(texte("lister_sources_audio", Json::object()), "Non connecté à OBS");
}

TEST(ObsAudioBureau, ReconnaissanceDesItems) {
    struct Cas {
        const char* item;
        bool bureau;
    };
    const Cas cas[] = {
        {R"({"inputKind":"pulse_output_capture","sourceName":"Audio du Bureau"})", true},
        {R"({"inputKind":"pulse_output_capture","sourceName":"ÉCRAN desktop"})", true},
        {R"({"inputKind":"pulse_output_capture","sourceName":"Jeu"})", false},
        {R"({"inputKind":"pulse_input_capture","sourceName":"Bureau"})", false},
        {R"({"inputKind":null,"sourceName":"Desktop"})", false},
        {R"({"inputKind":"pulse_output_capture","sourceName":7})", false},
        {R"({"inputKind":"pulse_output_capture"})", false},
    };
    for (const auto& c : cas) EXPECT_EQ(ecran_attente::est_audio_bureau(Json::parse(c.item)), c.bureau) << c.item;
}

}  // namespace
