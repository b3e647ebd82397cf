#pragma once
// Reads the whole text of an OAuth reply as one record, strictly: one JSON object (or an array of every
// field's value in declaration order), keys compared exactly, other keys skipped with their value, a key
// given twice refused, integers only where integers are declared (no fraction, no exponent, within the
// field's range), blanks only after the value. A fault is described with its line and column, e.g.
// "missing field `interval` at line 1 column 92".

#include <string_view>

#include "features/twitch/schema_enregistrement.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

namespace twitch {

Resultat<Json> lire_enregistrement_texte(std::string_view texte, const SchemaEnregistrement& schema);

}  // namespace twitch
