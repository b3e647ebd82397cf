#pragma once
// Keys keep the order in which they were written: answers list their fields in a fixed order.

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

// Compact text; bytes that are not UTF-8 become U+FFFD instead of throwing.
inline std::string json_compact(const Json& valeur) { return valeur.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Parses without throwing: a text that is not JSON gives a discarded value.
inline Json lire_json(std::string_view texte) { return Json::parse(texte, nullptr, false); }
