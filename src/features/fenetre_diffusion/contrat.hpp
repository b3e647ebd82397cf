#pragma once
// The broadcast window.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include "lib/contrat/commande.hpp"

namespace fenetre_diffusion {

using Commandes = contrat::Commandes<
    contrat::Commande<"ouvrir_fenetre_diffusion", void>,
    contrat::Commande<"fermer_fenetre_diffusion", void>,
    contrat::Commande<"fenetre_diffusion_ouverte", bool>>;

}  // namespace fenetre_diffusion
