// CTest labels: tsan
// Importing a local file into the media folder: the checks in their order, with their texts, and the copy.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "features/medias/commandes.hpp"
#include "features/medias/import_media.hpp"
#include "serveur/serveur_diffusion.hpp"

using ::testing::StartsWith;

namespace {

const std::string acceptees = "mp4, webm, m4v, mov, ogv, png, jpg, jpeg, webp, gif";

TEST(ImportMedia, Extensions) {
    struct Cas {
        std::string_view chemin;
        std::optional<std::string> extension;
    };
    const Cas cas[] = {
        {"/a/b.mp4", "mp4"}, {"/a/b.tar.GZ", "GZ"}, {"/a/b", std::nullopt}, {"/a/.mp4", std::nullopt},
        {"/a/..", std::nullopt}, {"/a/b.", ""}, {"", std::nullopt}, {"/a.d/b", std::nullopt},
    };
    for (const auto& c : cas) EXPECT_EQ(medias::extension_de(c.chemin), c.extension) << c.chemin;
}

TEST(ImportMedia, NomsUniques) {
    const std::regex forme("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}\\.PNG");
    const auto a = medias::generer_nom_media("PNG");
    EXPECT_TRUE(std::regex_match(a, forme)) << a;
    EXPECT_NE(a, medias::generer_nom_media("PNG"));
    EXPECT_EQ(medias::generer_nom_media("").size(), 32u);
}

TEST(ImportMedia, VerificationsDansLeurOrdre) {
    aides::DossierTemporaire d;
    aides::ecrire_fichier(d / "ok.png", "png");
    aides::ecrire_fichier(d / "notes.txt", "texte");
    aides::ecrire_fichier(d / "logo.SVG", "<svg/>");
    std::filesystem::create_directory(d / "dossier.mp4");
    std::filesystem::create_symlink(d / "notes.txt", d / "lien.png");
    std::filesystem::create_symlink(d / "absent.png", d / "casse.png");
    const auto grand = d / "grand.mp4";
    const auto trop = d / "trop.mp4";
    aides::ecrire_fichier(grand, "");
    aides::ecrire_fichier(trop, "");
    std::filesystem::resize_file(grand, medias::taille_max_media);
    std::filesystem::resize_file(trop, medias::taille_max_media + 1);

    struct Cas {
        std::string chemin;
        std::string erreur;  // empty: accepted
    };
    const std::vector<Cas> cas = {
        {R"(\\serveur\partage\clip.mp4)", R"(Chemin non local refusé (UNC/device) : \\serveur\partage\clip.mp4)"},
        {R"(\\?\C:\clip.mp4)", R"(Chemin non local refusé (UNC/device) : \\?\C:\clip.mp4)"},
        {"./ok.png", "Chemin relatif refusé : ./ok.png"},
        {"../ok.png", "Chemin relatif refusé : ../ok.png"},
        {(d / "sans").string(), "Le fichier n'a pas d'extension"},
        {(d / ".mp4").string(), "Le fichier n'a pas d'extension"},
        {"", "Le fichier n'a pas d'extension"},
        {(d / "a.").string(), "Extension '.' non autorisée. Extensions acceptées : " + acceptees},
        {(d / "logo.SVG").string(), "Extension '.svg' non autorisée. Extensions acceptées : " + acceptees},
        {(d / "absent.png").string(), "Chemin source introuvable : No such file or directory"},
        {(d / "casse.png").string(), "Chemin source introuvable : No such file or directory"},
        {(d / "dossier.mp4").string(), "Le chemin source n'est pas un fichier régulier"},
        {trop.string(), "Fichier trop volumineux (500 Mio, max 500 Mio)"},
        // A link named like a picture to a file of another kind.
        {(d / "lien.png").string(), "Extension '.txt' non autorisée. Extensions acceptées : " + acceptees},
        {grand.string(), ""},
        {(d / "ok.png").string(), ""},
    };
    for (const auto& c : cas) {
        const auto r = medias::valider_chemin_media(c.chemin);
        if (c.erreur.empty()) {
            EXPECT_TRUE(r.has_value()) << c.chemin << " : " << r.error();
        } else {
            ASSERT_FALSE(r.has_value()) << c.chemin;
            EXPECT_EQ(r.error(), c.erreur) << c.chemin;
        }
    }
}

TEST(ImportMedia, CommandeCopieSousUnNouveauNom) {
    aides::DossierTemporaire d;
    aides::ecrire_fichier(d / "source/Photo.PNG", "contenu");
    std::filesystem::create_directory(d / "medias");
    aides::BancCommandes banc;
    auto serveur = ServeurDiffusion::nouveau(std::nullopt, d / "medias");
    banc.etats.enregistrer(serveur);
    medias::enregistrer_commandes(banc.registre);

    aides::CaptureJournal journal;
    const auto arguments = Json{{"cheminSource", (d / "source/Photo.PNG").string()}};
    auto premier = banc.appeler("importer_media", arguments);
    auto second = banc.appeler("importer_media", arguments);
    ASSERT_TRUE(premier && premier->has_value()) << premier->error();
    ASSERT_TRUE(second && second->has_value());
    const auto nom = premier->value().get<std::string>();
    EXPECT_TRUE(nom.ends_with(".PNG")) << nom;
    EXPECT_NE(nom, second->value().get<std::string>());
    EXPECT_EQ(aides::lire_fichier(d / "medias" / nom), "contenu");
    EXPECT_EQ(aides::lire_fichier(d / "source/Photo.PNG"), "contenu");
    EXPECT_TRUE(journal.contient("[Médias] Importé 'Photo.PNG' → '" + nom + "'"));

    // The media folder removed by hand: the copy fails with the system's reason.
    std::filesystem::remove_all(d / "medias");
    auto echec_copie = banc.appeler("importer_media", arguments);
    ASSERT_TRUE(echec_copie && !echec_copie->has_value());
    EXPECT_THAT(echec_copie->error(), StartsWith("Impossible de copier le média : "));

    auto refus = banc.appeler("importer_media", Json{{"cheminSource", "./x.png"}});
    EXPECT_EQ(refus->error(), "Chemin relatif refusé : ./x.png");
}

}  // namespace
