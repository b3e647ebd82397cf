#pragma once
// The live chat.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include <optional>
#include <string>

#include "lib/contrat/commande.hpp"

namespace chat {

using Commandes = contrat::Commandes<
    contrat::Commande<"chat_connecter", void, contrat::Argument<"plateforme", std::optional<std::string>>>,
    contrat::Commande<"chat_deconnecter", void, contrat::Argument<"plateforme", std::optional<std::string>>>,
    contrat::Commande<"chat_est_connecte", bool, contrat::Argument<"plateforme", std::optional<std::string>>>,
    contrat::Commande<"chat_envoyer_message", void, contrat::Texte<"message">,
                      contrat::Argument<"plateforme", std::optional<std::string>>>>;

}  // namespace chat
