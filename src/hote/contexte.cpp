#include "hote/contexte.hpp"

#include "lib/identite.hpp"
#include "plateforme/dossiers.hpp"

Resultat<ContexteApplication> creer_contexte() {
    ContexteApplication contexte;
    contexte.configuration = {
        .nom_produit = nom_app,
        .version = version_app,
        .identifiant = plateforme::identifiant_app,
        .fenetre_principale = {.label = "main", .titre = nom_app, .url = "index.html", .largeur = 1280,
                               .hauteur = 720, .largeur_min = 800, .hauteur_min = 500},
    };
    contexte.pages = pages_embarquees::entrees();
    if (pages_embarquees::trouver("/index.html") == nullptr) {
        return echec("la table des pages ne contient pas /index.html");
    }
    return contexte;
}
