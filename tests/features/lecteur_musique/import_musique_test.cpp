// CTest labels: tsan
// Importing a local audio file into the media folder: the audio types, the 200 MiB bound, the name the
// copy gets and the result the page reads.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "features/lecteur_musique/commandes.hpp"
#include "features/lecteur_musique/import_musique.hpp"
#include "serveur/serveur_diffusion.hpp"

using ::testing::StartsWith;

namespace {

const std::string formats = "mp3, wav, ogg, flac, m4a, aac, opus, weba";

TEST(ImportMusique, VerificationsAudio) {
    aides::DossierTemporaire d;
    aides::ecrire_fichier(d / "b.ogg", "ogg");
    aides::ecrire_fichier(d / "clip.mp4", "mp4");
    std::filesystem::create_directory(d / "album.flac");
    std::filesystem::create_symlink(d / "b.ogg", d / "a.mp3");
    std::filesystem::create_symlink(d / "clip.mp4", d / "faux.mp3");
    const auto limite = d / "limite.wav";
    const auto trop = d / "trop.wav";
    const auto enorme = d / "enorme.opus";
    for (const auto& [chemin, taille] : {std::pair{limite, lecteur_musique::taille_max_audio},
                                        std::pair{trop, lecteur_musique::taille_max_audio + 1},
                                        std::pair{enorme, std::uint64_t{300} * 1'048'576}}) {
        aides::ecrire_fichier(chemin, "");
        std::filesystem::resize_file(chemin, taille);
    }
    struct Cas {
        std::string chemin;
        std::string erreur;  // empty: accepted
    };
    const std::vector<Cas> cas = {
        {R"(\\serveur\musique\a.mp3)", R"(Chemin non local refusé (UNC/device) : \\serveur\musique\a.mp3)"},
        {"./b.ogg", "Chemin relatif refusé : ./b.ogg"},
        {(d / "sans").string(), "Le fichier n'a pas d'extension"},
        {(d / "chanson.mp\xff").string(), "Le fichier n'a pas d'extension"},
        {(d / "clip.mp4").string(), "Extension '.mp4' non autorisée pour l'audio. Formats acceptés : " + formats},
        {(d / "fin.").string(), "Extension '.' non autorisée pour l'audio. Formats acceptés : " + formats},
        {(d / "absent.mp3").string(), "Chemin source introuvable : No such file or directory"},
        {(d / "album.flac").string(), "Le chemin source n'est pas un fichier régulier"},
        {trop.string(), "Fichier audio trop volumineux (200 Mio, max 200 Mio)"},
        {enorme.string(), "Fichier audio trop volumineux (300 Mio, max 200 Mio)"},
        // A link named like a song that leads to a video is refused; one to another song is taken.
        {(d / "faux.mp3").string(), "Extension '.mp4' non autorisée pour l'audio. Formats acceptés : " + formats},
        {(d / "a.mp3").string(), ""},
        {limite.string(), ""},
    };
    for (const auto& c : cas) {
        const auto r = lecteur_musique::valider_chemin_audio(c.chemin);
        if (c.erreur.empty()) {
            EXPECT_TRUE(r.has_value()) << c.chemin << " : " << r.error();
        } else {
            ASSERT_FALSE(r.has_value()) << c.chemin;
            EXPECT_EQ(r.error(), c.erreur) << c.chemin;
        }
    }
}

TEST(ImportMusique, CommandeCopieEtNommeDApresLeFichierReel) {
    aides::DossierTemporaire d;
    aides::ecrire_fichier(d / "Musique/Artiste - Titre.MP3", "son");
    aides::ecrire_fichier(d / "Musique/b.ogg", "ogg");
    std::filesystem::create_symlink(d / "Musique/b.ogg", d / "Musique/a.mp3");
    std::filesystem::create_directory(d / "medias");
    aides::BancCommandes banc;
    banc.etats.enregistrer(ServeurDiffusion::nouveau(std::nullopt, d / "medias"));
    lecteur_musique::enregistrer_commandes(banc.registre);
    aides::CaptureJournal journal;
    const auto importer = [&](const std::filesystem::path& chemin) {
        return *banc.appeler("lecteur_musique_importer", Json{{"cheminSource", chemin.string()}});
    };

    const auto premier = importer(d / "Musique/Artiste - Titre.MP3");
    const auto second = importer(d / "Musique/Artiste - Titre.MP3");
    ASSERT_TRUE(premier.has_value()) << premier.error();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(premier->begin().key(), "nom_unique");  // the key order the page receives
    const std::string nom = (*premier)["nom_unique"];
    EXPECT_TRUE(std::regex_match(nom, std::regex("[0-9a-f]{32}\\.MP3"))) << nom;
    EXPECT_EQ((*premier)["nom_original"], "Artiste - Titre.MP3");
    EXPECT_NE((*second)["nom_unique"], nom);
    EXPECT_EQ(aides::lire_fichier(d / "medias" / nom), "son");
    EXPECT_EQ(aides::lire_fichier(d / "Musique/Artiste - Titre.MP3"), "son");
    EXPECT_TRUE(journal.contient("[LecteurMusique] Importé 'Artiste - Titre.MP3' → '" + nom + "'"));

    const auto lien = importer(d / "Musique/a.mp3");
    ASSERT_TRUE(lien.has_value());
    EXPECT_EQ((*lien)["nom_original"], "b.ogg");
    EXPECT_TRUE((*lien)["nom_unique"].get<std::string>().ends_with(".ogg"));

    std::filesystem::remove_all(d / "medias");
    EXPECT_THAT(aides::erreur(importer(d / "Musique/b.ogg")), StartsWith("Impossible de copier le fichier audio : "));
}

}  // namespace
