#pragma once
// The OBS connection and its program scene.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include "features/obs_connexion/reponses.hpp"
#include "lib/contrat/commande.hpp"

namespace obs_connexion {

using Commandes = contrat::Commandes<
    contrat::Commande<"obs_connecter", void, contrat::Texte<"url">, contrat::Texte<"motDePasse">>,
    contrat::Commande<"obs_deconnecter", void>,
    contrat::Commande<"obs_lister_scenes", ListeScenes>,
    contrat::Commande<"obs_changer_scene", void, contrat::Texte<"nomScene">>>;

}  // namespace obs_connexion
