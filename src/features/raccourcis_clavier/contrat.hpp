#pragma once
// The global shortcuts (main thread) and the keyboard layout's key labels.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "features/raccourcis_clavier/raccourcis.hpp"
#include "lib/contrat/commande.hpp"

namespace raccourcis_clavier {

using Commandes = contrat::Commandes<
    contrat::Commande<"raccourcis_definir", std::uint64_t, contrat::Argument<"raccourcis", std::vector<Raccourci>>>,
    contrat::Commande<"raccourcis_demarrer", void>,
    contrat::Commande<"raccourcis_arreter", void>,
    contrat::Commande<"clavier_libelles_touches", std::map<std::string, std::string>>>;

}  // namespace raccourcis_clavier
