#pragma once
// Reading names and blanks character by character, as the character-level passes do.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "features/speedrun/engine/transpiler/lexique.hpp"
#include "lib/caracteres/caracteres.hpp"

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

// The walk of the passes that act at each occurrence of `motif`: the text between occurrences is copied,
// and `traiter(pos, sortie)` writes what the occurrence at `pos` becomes and returns where the walk goes on
// (after `pos`).
template <class Traiter>
std::string a_chaque(std::string_view texte, std::string_view motif, Traiter traiter) {
    std::string sortie;
    sortie.reserve(texte.size());
    std::size_t i = 0;
    while (i < texte.size()) {
        const auto pos = texte.find(motif, i);
        if (pos == std::string_view::npos) break;
        sortie.append(texte.substr(i, pos - i));
        i = traiter(pos, sortie);
    }
    sortie.append(texte.substr(std::min(i, texte.size())));
    return sortie;
}

// The walk of the character-level passes that rewrite code only: each character is copied, except where
// `debut(pos, c)` holds for a character in code (never inside a literal or comment); there
// `traiter(pos, sortie)` writes what the construct at `pos` becomes and returns where the walk goes on
// (after `pos`).
template <class Debut, class Traiter>
std::string reecrire_le_code(std::string_view texte, Debut debut, Traiter traiter) {
    const CarteCode carte(texte);
    std::string sortie;
    sortie.reserve(texte.size());
    std::size_t i = 0;
    while (i < texte.size()) {
        const auto c = caracteres::lire(texte, i);
        if (carte.code(i) && debut(i, c.valeur)) {
            i = traiter(i, sortie);
            continue;
        }
        sortie.append(texte.substr(i, c.taille));
        i += c.taille;
    }
    return sortie;
}

}  // namespace speedrun::transpiler
