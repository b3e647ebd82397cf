#pragma once
// The input viewer's capture (main thread).
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include "lib/contrat/commande.hpp"

namespace input_viewer {

using Commandes = contrat::Commandes<
    contrat::Commande<"input_viewer_demarrer", void>,
    contrat::Commande<"input_viewer_arreter", void>>;

}  // namespace input_viewer
