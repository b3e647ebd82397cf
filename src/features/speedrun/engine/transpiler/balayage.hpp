#pragma once
// Scanning helpers shared by the translator's passes. Positions are byte offsets; every delimiter looked
// for is ASCII, so every position returned lies on a character boundary.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace speedrun::transpiler {

// Bracket matching starts at depth 1 at `debut` (just after an opening bracket) and gives the position of
// the closing bracket that brings the depth to 0, or nothing when the text ends first.
// Plain matching counts only the one pair of brackets.
std::optional<std::size_t> fermant_simple(std::string_view texte, std::size_t debut, char ouvrant, char fermant);
// String-aware matching also skips literals and comments (see Lexique): a brace in a string or an
// apostrophe in a "// can't" note does not count.
std::optional<std::size_t> fermant_avec_chaines(std::string_view texte, std::size_t debut, char ouvrant,
                                                char fermant);

// "Map<string, List<int>>" becomes "Map", for the given name wherever it stands.
std::string strip_generic_args(std::string_view texte, std::string_view nom);
// `prefixe` (ending with "(") up to its closing ")" is replaced by what stands between them.
std::string unwrap_call(std::string_view texte, std::string_view prefixe);
// The rewriting loop of calls «mot…(…)» (`mot` ends with "("): each occurrence up to its closing ")" is
// replaced by what `reecrire` makes of the arguments; the loop ends at one that never closes or at a
// `mot` that ends the text.
std::string reecrire_appels(std::string_view texte, std::string_view mot,
                            const std::function<std::string(std::string_view)>& reecrire);
// "//" comments outside literals removed up to (not including) the line feed; "/*" comments stay.
std::string strip_line_comments(std::string_view texte);

struct Virgule {
    bool trouvee = false;
    std::size_t pos = 0;  // the text's length when not found
};
// The first "," outside brackets; literals are not recognised.
Virgule find_top_level_comma(std::string_view texte);
// The first "=" outside brackets, literals and comments that is an assignment (not "==", "=>", "!=",
// "<=", ">=", "+=", "-=", "*=", "/=").
std::optional<std::size_t> find_assignment(std::string_view texte);
// The pieces between the commas outside brackets, literals and comments, untrimmed; always at least one
// piece.
std::vector<std::string_view> split_top_level_commas(std::string_view texte);
// The first ";" at or after `depuis` that stands outside parentheses and braces.
std::optional<std::size_t> fin_instruction(std::string_view texte, std::size_t depuis);
// Inserts "}" after the first ";" at or after `depuis` that stands outside parentheses and braces.
void close_statement_block(std::string& texte, std::size_t depuis);

}  // namespace speedrun::transpiler
