#pragma once
// The two commands the page needs around its token vault: the vault password (from the Secret Service)
// and the setting aside of a vault file that can no longer be opened (kept beside it, never deleted).

#include <string_view>

class Registre;

namespace twitch_coffre {

// In the error of `twitch_obtenir_cle_coffre` when the vault exists and the Secret Service has no password
// for it: no new password is made, the page tells the streamer (a restored keyring opens it again).
inline constexpr std::string_view texte_cle_absente = "CleCoffreAbsente";

void enregistrer_commandes(Registre& registre);

}  // namespace twitch_coffre
