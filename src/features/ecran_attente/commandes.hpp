#pragma once
// The waiting screen's audio commands.

class Registre;

namespace ecran_attente {

void enregistrer_commandes(Registre& registre);

}  // namespace ecran_attente
