#pragma once
// The two commands the page needs around its token vault: the vault password (from the Secret Service)
// and the deletion of a vault file that can no longer be opened.

class Registre;

namespace twitch_coffre {

void enregistrer_commandes(Registre& registre);

}  // namespace twitch_coffre
