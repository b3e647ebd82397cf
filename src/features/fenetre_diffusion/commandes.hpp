#pragma once
// The broadcast window: a second window that loads the overlay page from the overlay server.

class Registre;

namespace fenetre_diffusion {

void enregistrer_commandes(Registre& registre);

}  // namespace fenetre_diffusion
