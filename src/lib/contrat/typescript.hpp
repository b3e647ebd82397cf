#pragma once
// The page's TypeScript types, written from the contract: one interface per record and one union of
// texts per enumeration it names, then `Commandes` (each command's `arguments` and `reponse` by name)
// and `Evenements` (each event's payload by name). The page's `invoke` and `listen` are typed by them.

#include <string>

#include "lib/contrat/declaration.hpp"
#include "lib/resultat.hpp"

namespace contrat {

// Fails when a command or an event is declared twice, or two different types share a name.
Resultat<std::string> typescript(const Contrat& contrat);

// The names declared twice in the contract, one line each; empty when there is none.
std::string ecarts(const Contrat& contrat);

}  // namespace contrat
