#pragma once
// A rectangle of the program's scene, as the page gives it and OBS places it.

#include "lib/contrat/forme.hpp"

namespace scene_programme {

struct Rectangle {
    double x = 0;
    double y = 0;
    double largeur = 0;
    double hauteur = 0;
};
BOOST_DESCRIBE_STRUCT(Rectangle, (), (x, y, largeur, hauteur))

}  // namespace scene_programme
