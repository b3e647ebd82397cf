#pragma once
// Reading names and blanks character by character, as the character-level passes do.

#include <cstddef>
#include <string_view>

#include "features/speedrun/asl/caracteres/caracteres.hpp"

namespace speedrun::transpiler {

// The character at `pos` (0 at the end of the text).
inline char32_t caractere(std::string_view texte, std::size_t pos) { return caracteres::lire(texte, pos).valeur; }

// The end of the run of characters from `pos` on that satisfy `accepte`.
template <class Predicat>
std::size_t lire_tant_que(std::string_view texte, std::size_t pos, Predicat accepte) {
    while (pos < texte.size()) {
        const auto c = caracteres::lire(texte, pos);
        if (!accepte(c.valeur)) break;
        pos += c.taille;
    }
    return pos;
}

inline bool est_lettre_ou_souligne(char32_t c) { return caracteres::est_lettre(c) || c == '_'; }
// Characters of a dotted name: "System.Collections.Generic.List".
inline bool est_caractere_nom_pointe(char32_t c) { return caracteres::est_alphanumerique(c) || c == '_' || c == '.'; }
inline bool est_caractere_identifiant(char32_t c) { return caracteres::est_alphanumerique(c) || c == '_'; }

// Going back from `pos` over spaces and tabs reaches the start of the text, a line break, ";", "{" or "}".
inline bool debut_instruction(std::string_view texte, std::size_t pos) {
    while (pos > 0 && (texte[pos - 1] == ' ' || texte[pos - 1] == '\t')) --pos;
    if (pos == 0) return true;
    const char avant = texte[pos - 1];
    return avant == '\n' || avant == '\r' || avant == ';' || avant == '{' || avant == '}';
}

}  // namespace speedrun::transpiler
