#pragma once
// A tolerant scan of a split file: elements are found by their tags, letter case ignored; it is no XML
// parser, and everything it does not look for is ignored.

#include <optional>
#include <string_view>

#include "features/speedrun/asl/lss/run_lss.hpp"
#include "lib/resultat.hpp"

namespace speedrun {

Resultat<RunLss> parser_lss(std::string_view texte);

// The raw inner text of the first element named `balise` (or whose name begins with it); "" when it is
// self-closing; nothing when it is missing or never closed.
std::optional<std::string_view> extraire_balise(std::string_view texte, std::string_view balise);

// "00:01:23.4560000", "1:05", "7.5", "-0:30" as seconds; nothing when it does not read.
std::optional<double> parser_temps_lss(std::string_view texte);

}  // namespace speedrun
