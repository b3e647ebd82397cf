#pragma once
// The application context: built once at start-up on its own thread, read-only afterwards. It holds
// the program's identity, its main window's settings and the embedded page files.

#include <span>
#include <string_view>

#include "hote/pages_embarquees.hpp"
#include "lib/resultat.hpp"

struct ConfigurationFenetre {
    std::string_view label;
    std::string_view titre;
    std::string_view url;  // resolved against the page origin
    int largeur = 0;
    int hauteur = 0;
    int largeur_min = 0;
    int hauteur_min = 0;
};

struct ConfigurationApp {
    std::string_view nom_produit;
    std::string_view version;
    std::string_view identifiant;
    ConfigurationFenetre fenetre_principale;
};

struct ContexteApplication {
    ConfigurationApp configuration;
    std::span<const pages_embarquees::Entree> pages;
};

Resultat<ContexteApplication> creer_contexte();
