#pragma once
// The commands that act on the application as a whole: reset of all user data, restart, quit and the
// refresh of the broadcast.

class Registre;

namespace commandes_app {

void enregistrer_commandes(Registre& registre);

}  // namespace commandes_app
