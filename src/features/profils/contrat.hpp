#pragma once
// OBS's profiles.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include "features/profils/reponses.hpp"
#include "lib/contrat/commande.hpp"

namespace profils {

using Commandes = contrat::Commandes<
    contrat::Commande<"obs_lister_profils", ListeProfils>,
    contrat::Commande<"obs_changer_profil", void, contrat::Texte<"nomProfil">>,
    contrat::Commande<"obs_creer_profil", void, contrat::Texte<"nomProfil">>,
    contrat::Commande<"obs_supprimer_profil", void, contrat::Texte<"nomProfil">>>;

}  // namespace profils
