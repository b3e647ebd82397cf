#pragma once
// Reads the outer structure of an auto-splitter script: state blocks and named code blocks. Code bodies
// stay opaque text. Positions in messages are byte offsets from the start of the text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "features/speedrun/asl/parser/script_asl.hpp"
#include "lib/resultat.hpp"

namespace speedrun {

// A byte that fits nothing is skipped, and traced when trace logging is on ("[ASL Parser] Caractère
// inattendu à {}: {} — skip", with up to ten bytes from there).
Resultat<ScriptAsl> parser_asl(std::string_view texte);

// The reading itself, which writes no log: the position of each byte that fits nothing and was skipped
// is added to `octets_ignores` (parser_asl traces them).
Resultat<ScriptAsl> lire_script_asl(std::string_view texte, std::vector<std::size_t>& octets_ignores);

// The script text and the byte position the next read starts at.
struct CurseurAsl {
    std::string_view texte;
    std::size_t pos = 0;
};

// A double-quoted literal with its escapes resolved; the position moves past the closing quote.
Resultat<std::string> lire_chaine_asl(CurseurAsl& curseur);
// The longest run of ASCII letters, digits and underscores; the position moves past it.
Resultat<std::string> lire_identifiant_asl(CurseurAsl& curseur);

}  // namespace speedrun
