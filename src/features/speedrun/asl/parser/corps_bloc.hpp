#pragma once
// The body of a named code block: the text between its "{" and the matching "}", found by a scan that
// knows the script dialect's literals and comments so that their braces do not count.

#include <cstddef>
#include <string>
#include <string_view>

#include "lib/resultat.hpp"

namespace speedrun {

// `pos` stands where the "{" must be; on success it moves past the matching "}" and the body (untrimmed)
// is returned.
Resultat<std::string_view> lire_corps_bloc(std::string_view texte, std::size_t& pos);

// A character as an error message shows the one found: Some('c') with escapes, or None.
std::string caractere_trouve(std::string_view texte, std::size_t pos);

}  // namespace speedrun
