#pragma once
// The application shell's commands: quit, restart, the reset of every data, the broadcast refresh.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include "lib/contrat/commande.hpp"

namespace commandes_app {

using Commandes = contrat::Commandes<
    contrat::Commande<"reinitialiser_toutes_donnees", void>,
    contrat::Commande<"app_redemarrer", void>,
    contrat::Commande<"app_quitter", void>,
    contrat::Commande<"diffusion_rafraichir", void>>;

}  // namespace commandes_app
