#include "lib/json.hpp"

// Out of line: the parser and the writer are instantiated here once, not in every unit that reads JSON.

std::string json_compact(const Json& valeur) { return valeur.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json lire_json(std::string_view texte) { return Json::parse(texte, nullptr, false); }
