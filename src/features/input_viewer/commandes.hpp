#pragma once
// The input viewer's two commands: start and stop the global capture (main thread).

class Registre;

namespace input_viewer {

void enregistrer_commandes(Registre& registre);

}  // namespace input_viewer
