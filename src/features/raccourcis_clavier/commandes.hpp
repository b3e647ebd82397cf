#pragma once
// The shortcut commands: the table, start and stop (main thread), and the labels of the keyboard
// layout (a task).

class Registre;

namespace raccourcis_clavier {

void enregistrer_commandes(Registre& registre);

}  // namespace raccourcis_clavier
