#pragma once
// Checks a JSON value against its declared shape, and — in tests, and in the program when
// QIV_CONTRAT_VERIFIER=1 — every answer and event the core really sends against the declaration.

#include <span>
#include <string>
#include <string_view>

#include "lib/contrat/declaration.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

namespace contrat {

// Nothing when `valeur` has exactly the shape `forme` (no key the shape lacks, none it needs missing);
// otherwise the first difference and where it lies: "`.data[2].user_id` : texte attendu, reçu 5".
Resultat<void> verifier(const Json& valeur, const Forme& forme);

// Where a difference found while the program runs is told: a test failure, a log line.
using Rapporteur = void (*)(const std::string& texte);

// From now on, answers and events are checked and every difference is given to `rapporteur`. Called once
// at start, before any command runs; later calls replace the table and the reporter.
void activer_verification(const Contrat& contrat, Rapporteur rapporteur);
bool verification_active() noexcept;

// With QIV_CONTRAT_RELEVE naming a file, each command and event checked adds its name to it, one line
// each: what the tests that ran reached of the contract.

// The answer of a command against the shape of its body; reported when it differs.
void verifier_reponse(std::string_view commande, const Forme& forme, const Json& valeur);
// An event by its name: an undeclared name or a payload of another shape is reported.
void verifier_evenement(std::string_view nom, const Json& charge);

// The declared event of that name, or null.
const EvenementDeclare* evenement_declare(const Contrat& contrat, std::string_view nom) noexcept;

}  // namespace contrat
