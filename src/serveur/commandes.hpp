#pragma once
// The page's way into the overlay server: the push commands and the three address commands.

class Registre;

namespace serveur_diffusion {

void enregistrer_commandes(Registre& registre);

}  // namespace serveur_diffusion
