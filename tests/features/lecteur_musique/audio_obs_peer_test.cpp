// The music's and the waiting screen's audio inputs in the real OBS Studio of Debian (29, obs-websocket
// 5.1), started headless: created once in "Tessaron" and taken back by the next run of the program, their
// volume as OBS reads it, and the scene's desktop-audio items switched off and on again.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "aides/connexion_obs.hpp"
#include "aides/obs_reel.hpp"
#include "features/ecran_attente/commandes.hpp"
#include "features/lecteur_musique/commandes.hpp"
#include "obs/client/obs_client.hpp"

using namespace std::chrono_literals;
using ::testing::StartsWith;

namespace {

// One run of the program: its own client, connected to OBS, and the audio commands.
struct Programme {
    explicit Programme(aides::ObsReel& obs) {
        aides::brancher_obs(banc, client);
        lecteur_musique::enregistrer_commandes(banc.registre);
        ecran_attente::enregistrer_commandes(banc.registre);
        connecte = static_cast<bool>(
            aides::connecter_obs(banc, "ws://127.0.0.1:" + obs.infos("PORT"), obs.infos("MOT_DE_PASSE")));
    }
    ~Programme() { aides::attendre(banc.runtime, deconnecter(*client)); }
    std::string appeler(const std::string& nom, const Json& arguments = Json::object()) {
        return aides::valeur_ou_erreur(*banc.appeler(nom, arguments));
    }

    aides::BancCommandes banc;
    std::shared_ptr<ObsClient> client = ObsClient::nouveau();
    bool connecte = false;
};

class AudioObsReel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(obs.disponible()) << obs.panne();
    }
    // How many inputs OBS has of that name.
    std::size_t entrees(const std::string& nom) {
        const auto liste = obs.requete("GetInputList");
        std::size_t nombre = 0;
        if (liste) {
            for (const auto& e : (*liste)["inputs"]) nombre += e["inputName"] == nom ? 1 : 0;
        }
        return nombre;
    }
    double volume(const std::string& nom) {
        const auto r = obs.requete("GetInputVolume", Json{{"inputName", nom}});
        return r ? (*r)["inputVolumeMul"].get<double>() : -1;
    }
    bool actif(const std::string& source) {
        const auto id = obs.requete("GetSceneItemId", Json{{"sceneName", "Tessaron"}, {"sourceName", source}});
        if (!id) return false;
        const auto etat = obs.requete("GetSceneItemEnabled",
                                      Json{{"sceneName", "Tessaron"}, {"sceneItemId", (*id)["sceneItemId"]}});
        return etat && (*etat)["sceneItemEnabled"].get<bool>();
    }

    aides::CaptureJournal journal;
    aides::ObsReel obs;  // before the runtimes that talk to it
};

TEST_F(AudioObsReel, SourceMusiqueCreeeUneFoisPuisReprise) {
    {
        Programme programme(obs);
        ASSERT_TRUE(programme.connecte) << journal.texte();
        // No program scene yet: OBS refuses, nothing is created.
        EXPECT_THAT(programme.appeler("lecteur_musique_configurer_audio", {{"volume", 0.5}}),
                    StartsWith("Requête CreateInput échouée : "));
        EXPECT_EQ(entrees("QIV Musique"), 0u);
        ASSERT_TRUE(obs.requete("CreateScene", Json{{"sceneName", "Tessaron"}}));

        EXPECT_EQ(programme.appeler("lecteur_musique_configurer_audio", {{"volume", 0.4}, {"sourceId", ""}}),
                  R"("QIV Musique")");
        EXPECT_EQ(entrees("QIV Musique"), 1u);
        EXPECT_NEAR(volume("QIV Musique"), 0.4, 1e-6);
        const auto liste = programme.appeler("lecteur_musique_lister_sources_audio");
        EXPECT_NE(liste.find(R"("inputName":"QIV Musique")"), std::string::npos) << liste;
        EXPECT_EQ(programme.appeler("lecteur_musique_restaurer_audio"), "null");
        EXPECT_NEAR(volume("QIV Musique"), 0.4, 1e-6);
    }
    // The next run of the program finds the input in OBS and only sets its volume.
    Programme suivant(obs);
    ASSERT_TRUE(suivant.connecte);
    EXPECT_EQ(suivant.appeler("lecteur_musique_configurer_audio", {{"volume", 1.7}}), R"("QIV Musique")");
    EXPECT_EQ(entrees("QIV Musique"), 1u);
    EXPECT_NEAR(volume("QIV Musique"), 1.0, 1e-6);
    EXPECT_TRUE(journal.contient("[LecteurMusique] Source 'QIV Musique' déjà présente dans OBS — réutilisée"));
    EXPECT_EQ(suivant.appeler("lecteur_musique_configurer_audio", {{"volume", 0.25}, {"sourceId", "Absente"}}).rfind(
                  "Requête SetInputVolume échouée : ", 0),
              0u);

    // Moved by the streamer to another scene, the input still exists but is not on stream when "Tessaron"
    // is: routing again puts it back there.
    ASSERT_TRUE(obs.requete("CreateScene", Json{{"sceneName", "Jeu"}}));
    ASSERT_TRUE(obs.requete("CreateSceneItem", Json{{"sceneName", "Jeu"}, {"sourceName", "QIV Musique"}}));
    const auto id = obs.requete("GetSceneItemId", Json{{"sceneName", "Tessaron"}, {"sourceName", "QIV Musique"}});
    ASSERT_TRUE(id) << id.error();
    ASSERT_TRUE(obs.requete("RemoveSceneItem", Json{{"sceneName", "Tessaron"}, {"sceneItemId", (*id)["sceneItemId"]}}));
    ASSERT_FALSE(actif("QIV Musique"));
    ASSERT_EQ(entrees("QIV Musique"), 1u);
    EXPECT_EQ(suivant.appeler("lecteur_musique_configurer_audio", {{"volume", 0.6}}), R"("QIV Musique")");
    EXPECT_TRUE(actif("QIV Musique"));
    EXPECT_NEAR(volume("QIV Musique"), 0.6, 1e-6);
}

TEST_F(AudioObsReel, EcranAttenteCoupeEtRetablitLAudioDuBureau) {
    ASSERT_TRUE(obs.requete("CreateScene", Json{{"sceneName", "Tessaron"}}));
    for (const auto& [nom, genre] : {std::pair{"Desktop Audio", "pulse_output_capture"},
                                     std::pair{"Audio du bureau 2", "pulse_output_capture"},
                                     std::pair{"Micro du bureau", "pulse_input_capture"}}) {
        ASSERT_TRUE(obs.requete("CreateInput", Json{{"sceneName", "Tessaron"}, {"inputName", nom}, {"inputKind", genre}}));
    }
    Programme programme(obs);
    ASSERT_TRUE(programme.connecte);
    EXPECT_EQ(programme.appeler("configurer_audio_ecran_attente", {{"volume", 0.6}}), R"("QIV Audio Écran d'attente")");
    EXPECT_NEAR(volume("QIV Audio Écran d'attente"), 0.6, 1e-6);
    EXPECT_FALSE(actif("Desktop Audio"));
    EXPECT_FALSE(actif("Audio du bureau 2"));
    EXPECT_TRUE(actif("Micro du bureau"));
    EXPECT_TRUE(actif("QIV Audio Écran d'attente"));
    const auto sorties = Json::parse(programme.appeler("lister_sources_audio"));
    EXPECT_EQ(sorties.size(), 3u) << sorties;

    EXPECT_EQ(programme.appeler("restaurer_audio_ecran_attente"), "null");
    EXPECT_TRUE(actif("Desktop Audio"));
    EXPECT_TRUE(actif("Audio du bureau 2"));

    // The next waiting screen takes its input back.
    EXPECT_EQ(programme.appeler("configurer_audio_ecran_attente", {{"volume", 0.3}}), R"("QIV Audio Écran d'attente")");
    EXPECT_EQ(entrees("QIV Audio Écran d'attente"), 1u);
    EXPECT_NEAR(volume("QIV Audio Écran d'attente"), 0.3, 1e-6);
    EXPECT_EQ(programme.appeler("restaurer_audio_ecran_attente"), "null");
}

}  // namespace
