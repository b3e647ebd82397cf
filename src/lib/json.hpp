#pragma once
// Keys keep the order in which they were written: answers list their fields in a fixed order.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/resultat.hpp"

using Json = nlohmann::ordered_json;

// Arrays and objects nest less deep than this in any JSON the program reads, from a peer, a page, a script
// or a file: a value is copied, written out and compared by recursion, and one nested a million deep (2 MB
// of brackets) ends the stack of the thread that touches it. Real data nests a dozen levels at most.
inline constexpr std::size_t profondeur_json_max = 128;
// The fault of a text that reaches that depth, in the words of every JSON reader of the program.
inline constexpr std::string_view texte_profondeur_excessive = "recursion limit exceeded";

// Compact text; bytes that are not UTF-8 become U+FFFD instead of throwing.
std::string json_compact(const Json& valeur);

// One JSON value from the whole of a text, nested less than `profondeur_json_max` deep. A fault is the
// parser's description without its bracketed id ("parse error at line 1, column 1: …"), or "recursion
// limit exceeded".
Resultat<Json> analyser_json(std::string_view texte);

// The same without the reason: a text that is not JSON, or nests too deep, gives a discarded value.
Json lire_json(std::string_view texte);
