#pragma once
// Plain replacements, and the two careful kinds that keep string literals, comments and longer names
// intact.

#include <cstddef>
#include <string>
#include <string_view>

namespace speedrun::transpiler {

// Every non-overlapping `de`, left to right in one sweep, becomes `par`; what a replacement writes is not
// searched again. Byte-exact and case-sensitive, inside literals and comments too.
std::string remplacer_tout(std::string_view texte, std::string_view de, std::string_view par);

// The same, except where `de` starts inside a string or character literal or a comment: removing the
// C# parameter keywords must not change what a script prints or compares.
std::string remplacer_dans_le_code(std::string_view texte, std::string_view de, std::string_view par);

// The same as remplacer_tout, except where the match is part of a longer name: a name's character
// directly before a match that starts with one ("IntPtr.Zero" in "UIntPtr.Zero"), or directly after a
// match that ends with one (".Count" in ".Counter").
std::string remplacer_nom_entier(std::string_view texte, std::string_view de, std::string_view par);

// The same as remplacer_tout, except where the match directly follows a name's character: "(int)" is a
// cast in "(int)x" but the argument of typeof(int).
std::string remplacer_hors_appel(std::string_view texte, std::string_view de, std::string_view par);

}  // namespace speedrun::transpiler
