#pragma once
// Keys keep the order in which they were written: answers list their fields in a fixed order.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

// Compact text; bytes that are not UTF-8 become U+FFFD instead of throwing.
std::string json_compact(const Json& valeur);

// Parses without throwing: a text that is not JSON gives a discarded value.
Json lire_json(std::string_view texte);
