#pragma once
// The automatic set-up of the program's OBS scene.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include "features/auto_config/reponses.hpp"
#include "lib/contrat/commande.hpp"

namespace auto_config {

using Commandes = contrat::Commandes<
    contrat::Commande<"obs_auto_configurer", ResultatAutoConfig>>;

}  // namespace auto_config
