#pragma once
// The page's TypeScript types, written from the contract: one interface per record and one union of
// texts per enumeration it names, then `Commandes` (each command's `arguments` and `reponse` by name)
// and `Evenements` (each event's payload by name). The page's `invoke` and `listen` are typed by them.

#include <span>
#include <string>

#include "lib/commandes/catalogue.hpp"
#include "lib/contrat/declaration.hpp"
#include "lib/resultat.hpp"

namespace contrat {

// Fails when the contract and the catalogue disagree (a command missing, unknown or declared twice, an
// argument shape for a key the catalogue does not give as JSON) or two different types share a name.
Resultat<std::string> typescript(const Contrat& contrat, std::span<const CommandeCatalogue> catalogue);

// The differences between the contract and the catalogue, one line each; empty when they agree.
std::string ecarts_catalogue(const Contrat& contrat, std::span<const CommandeCatalogue> catalogue);

}  // namespace contrat
