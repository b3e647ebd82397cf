#pragma once
// Small commands that serve several cards: opening a web address in the user's browser.

class Registre;

namespace utilitaires {

void enregistrer_commandes(Registre& registre);

}  // namespace utilitaires
