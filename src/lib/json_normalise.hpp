#pragma once
// A client's JSON text written back compact, with object members sorted by key, in one pass over the
// text and without building a tree: the overlay server stores and relays the values it receives this
// way. The result is the text that parsing into `nlohmann::json` and dumping it would give (numbers,
// string escapes and a repeated key, where the last value wins, included), for a small part of the cost.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Nothing when the text is not exactly one JSON value (surrounding white space and a leading UTF-8 byte
// order mark allowed), holds invalid UTF-8 or an unpaired surrogate escape, a number beyond the range of
// a double, or nests arrays and objects deeper than `profondeur_max`: writing such a value back out
// would recurse past the stack.
std::optional<std::string> normaliser_json(std::string_view texte, std::size_t profondeur_max = 512);
