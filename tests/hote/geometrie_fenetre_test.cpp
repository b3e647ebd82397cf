#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "hote/geometrie_fenetre.hpp"

namespace {

const std::vector<RectangleEcran> un_ecran = {{0, 0, 1920, 1080}};

}  // namespace

TEST(GeometrieFenetre, AllerRetourParLeFichierEtValeursRefusees) {
    aides::DossierTemporaire dossier;
    const auto fichier = dossier / "etat" / "fenetre-principale.json";
    EXPECT_EQ(lire_geometrie_fenetre(fichier), std::nullopt);
    const GeometrieFenetre g{-20, 40, 1000, 650, true};
    ASSERT_TRUE(ecrire_geometrie_fenetre(fichier, g));
    EXPECT_EQ(lire_geometrie_fenetre(fichier), g);

    for (const char* mauvais : {R"({"x":1,"y":2,"largeur":0,"hauteur":600,"maximisee":false})",
                                R"({"x":1,"y":2,"largeur":800,"hauteur":600})",
                                R"({"x":"1","y":2,"largeur":800,"hauteur":600,"maximisee":false})",
                                R"({"x":1.5,"y":2,"largeur":800,"hauteur":600,"maximisee":false})",
                                R"([1, 2])", "pas du json"}) {
        aides::ecrire_fichier(fichier, mauvais);
        EXPECT_EQ(lire_geometrie_fenetre(fichier), std::nullopt) << mauvais;
    }
}

TEST(GeometrieFenetre, PlacementSurLesEcransDAujourdHui) {
    struct Cas {
        const char* nom;
        GeometrieFenetre sauvee;
        std::vector<RectangleEcran> ecrans;
        int largeur, hauteur;
        std::optional<std::pair<int, int>> position;
    };
    const std::vector<Cas> cas = {
        {"gardée telle quelle", {100, 60, 1000, 650, false}, un_ecran, 1000, 650, std::pair{100, 60}},
        {"sous le minimum", {100, 60, 300, 200, false}, un_ecran, 800, 500, std::pair{100, 60}},
        {"plus grande que l'écran", {0, 0, 3000, 2000, false}, un_ecran, 1920, 1080, std::pair{0, 0}},
        {"à moitié hors de l'écran à gauche", {-500, 100, 1000, 600, false}, un_ecran, 1000, 600, std::pair{-500, 100}},
        {"sur un second écran débranché", {2200, 100, 1000, 600, false}, un_ecran, 1000, 600, std::nullopt},
        {"titre au-dessus de l'écran", {100, -300, 1000, 600, false}, un_ecran, 1000, 600, std::nullopt},
        {"sur le second écran branché", {2200, 100, 1000, 600, false}, {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}}, 1000, 600, std::pair{2200, 100}},
        {"à peine visible à droite", {1880, 100, 1000, 600, false}, un_ecran, 1000, 600, std::nullopt},
    };
    for (const auto& c : cas) {
        const auto p = placement_fenetre(c.sauvee, 800, 500, c.ecrans);
        EXPECT_EQ(p.largeur, c.largeur) << c.nom;
        EXPECT_EQ(p.hauteur, c.hauteur) << c.nom;
        EXPECT_EQ(p.position, c.position) << c.nom;
    }
    EXPECT_TRUE(placement_fenetre({100, 60, 1000, 650, true}, 800, 500, un_ecran).maximisee);
}
