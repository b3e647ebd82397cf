#pragma once
// The four chat commands of the page: `chat_connecter`, `chat_deconnecter`, `chat_est_connecte` and
// `chat_envoyer_message`. Only Twitch is implemented; Kick, DLive and YouTube are known and refused.

#include <optional>
#include <string>
#include <string_view>

#include "lib/resultat.hpp"

class Registre;

namespace chat {

enum class Plateforme { twitch, kick, dlive, youtube, inconnue };

// `chat_connecter`, `chat_deconnecter`, `chat_est_connecte`: absent is the empty text, Unicode white space
// is trimmed, the comparison is case-sensitive; the empty text is Twitch.
Plateforme plateforme_choisie(const std::optional<std::string>& plateforme);

// The refusal of `chat_connecter` for a platform other than Twitch.
std::string refus_connexion(Plateforme plateforme, const std::optional<std::string>& texte);

// `chat_envoyer_message`: absent is "twitch", nothing is trimmed, only "twitch" is accepted; otherwise
// "Plateforme '{}' non supportée" with the text as received.
Resultat<void> verifier_plateforme_envoi(const std::optional<std::string>& plateforme);

void enregistrer_commandes(Registre& registre);

}  // namespace chat
