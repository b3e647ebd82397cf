#pragma once
// Opening an address in the desktop's browser.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include "lib/contrat/commande.hpp"

namespace utilitaires {

using Commandes = contrat::Commandes<
    contrat::Commande<"ouvrir_url", void, contrat::Texte<"url">>>;

}  // namespace utilitaires
