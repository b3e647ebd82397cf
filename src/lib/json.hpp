#pragma once
// Keys keep the order in which they were written: answers list their fields in a fixed order.

#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/resultat.hpp"

using Json = nlohmann::ordered_json;

// Parses without throwing: a text that is not JSON gives a discarded value.
inline Json lire_json(std::string_view texte) { return Json::parse(texte, nullptr, false); }

// Parses a whole text, or fails with the parser's own description
// ("parse error at line 1, column 1: syntax error while parsing value - invalid literal; last read: '<'").
Resultat<Json> analyser_json(std::string_view texte);
