#pragma once
// Media commands: importing a local file into the media folder, and the Openverse wallpapers.

class Registre;

namespace medias {

void enregistrer_commandes(Registre& registre);

}  // namespace medias
