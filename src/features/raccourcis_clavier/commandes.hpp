#pragma once
// The three shortcut commands: the table, start and stop (main thread).

class Registre;

namespace raccourcis_clavier {

void enregistrer_commandes(Registre& registre);

}  // namespace raccourcis_clavier
