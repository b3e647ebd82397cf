#pragma once
// The sources of OBS's scenes.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include <string>
#include <vector>

#include "features/sources/reponses.hpp"
#include "lib/contrat/commande.hpp"

namespace sources {

using Commandes = contrat::Commandes<
    contrat::Commande<"obs_lister_sources_scene", std::vector<EntreeSource>, contrat::Texte<"nomScene">>,
    contrat::Commande<"obs_capturer_source", std::string, contrat::Texte<"nomSource">>>;

}  // namespace sources
