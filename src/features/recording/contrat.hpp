#pragma once
// OBS's recording and the profile parameters it reads.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include <string>

#include "features/recording/reponses.hpp"
#include "lib/contrat/commande.hpp"

namespace recording {

using Commandes = contrat::Commandes<
    contrat::Commande<"obs_start_record", void>,
    contrat::Commande<"obs_stop_record", void>,
    contrat::Commande<"obs_pause_record", void>,
    contrat::Commande<"obs_reprendre_record", void>,
    contrat::Commande<"obs_statut_record", StatutRecord>,
    contrat::Commande<"obs_lire_parametre_profil", std::string, contrat::Texte<"categorie">, contrat::Texte<"nom">>,
    contrat::Commande<"obs_ecrire_parametre_profil", void, contrat::Texte<"categorie">, contrat::Texte<"nom">,
                      contrat::Texte<"valeur">>,
    contrat::Commande<"obs_lire_dossier_record", std::string>,
    contrat::Commande<"obs_definir_dossier_record", void, contrat::Texte<"dossier">>>;

}  // namespace recording
