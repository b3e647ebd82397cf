// The music commands from the real window, as the music card and the chat's song request call them: a
// song imported from the streamer's folder is then served to the page by the overlay server, a chat text
// that names a local file is refused, and routing to OBS says plainly that OBS is not connected.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/pilote.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(MusiqueE2E, ImportServiALaPageEtRefus) {
    aides::DossierTemporaire d;
    const auto chanson = d / "Artiste - Titre.mp3";
    aides::Processus ffmpeg({"/usr/bin/ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                             "-c:a", "libmp3lame", chanson.string()});
    ASSERT_EQ(ffmpeg.attendre(30s), 0) << ffmpeg.erreurs();

    e2e::Session session;
    const auto importe = session.invoquer("lecteur_musique_importer", {{"cheminSource", chanson.string()}});
    ASSERT_TRUE(importe) << importe.error();
    EXPECT_EQ((*importe)["nom_original"], "Artiste - Titre.mp3");
    const std::string nom = (*importe)["nom_unique"];
    EXPECT_EQ(aides::lire_fichier(session.dossier_donnees() / "medias" / nom), aides::lire_fichier(chanson));

    // What the audio element of the page will ask for.
    const auto base = session.invoquer("url_medias");
    ASSERT_TRUE(base && base->is_string());
    const Json reponse = session.executer(
        "return fetch(arguments[0]).then(r => r.arrayBuffer().then(b => [r.status, r.headers.get('content-type'), b.byteLength]))",
        Json::array({base->get<std::string>() + "/" + nom}));
    EXPECT_EQ(reponse, Json::array({200, "audio/mpeg", fs::file_size(chanson)})) << reponse;

    EXPECT_EQ(session.invoquer("lecteur_musique_importer", {{"cheminSource", (d / "clip.mp4").string()}}).error(),
              "Extension '.mp4' non autorisée pour l'audio. Formats acceptés : mp3, wav, ogg, flac, m4a, aac, opus, weba");
    EXPECT_EQ(session.invoquer("lecteur_musique_telecharger_youtube", {{"requete", "file:///etc/passwd"}}).error(),
              "Requête invalide : une URL doit commencer par https:// et une recherche ne peut pas commencer par '-'");
    EXPECT_EQ(session.invoquer("lecteur_musique_configurer_audio", {{"volume", 0.8}, {"sourceId", nullptr}}).error(),
              "Non connecté à OBS");
    EXPECT_EQ(session.invoquer("restaurer_audio_ecran_attente").error(), "Non connecté à OBS");
}
