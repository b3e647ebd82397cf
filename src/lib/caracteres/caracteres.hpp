#pragma once
// Character classes and UTF-8 walking shared by the ASL parser, the split-file reader, the translator and
// the Twitch category search (its Unicode trim).
// Texts may hold invalid UTF-8: such a byte reads as one character of its own (U+FFFD) that belongs to no
// class, so walking always moves on and copying keeps the original bytes.

#include <cstddef>
#include <string_view>

namespace caracteres {

struct Caractere {
    char32_t valeur = 0;
    std::size_t taille = 0;  // bytes; 0 only at the end of the text
};

// The character that starts at byte `pos` (the end of the text gives {0, 0}).
Caractere lire(std::string_view texte, std::size_t pos) noexcept;
// The start of the character that ends just before byte `pos` (0 at the start of the text).
std::size_t debut_precedent(std::string_view texte, std::size_t pos) noexcept;

bool est_espace_unicode(char32_t c) noexcept;  // White_Space
bool est_espace_ascii(char32_t c) noexcept;    // space, tab, line feed, form feed, carriage return
bool est_lettre(char32_t c) noexcept;          // Alphabetic (ASCII letters included)
bool est_alphanumerique(char32_t c) noexcept;  // a letter, or a digit of a numeric category
bool est_majuscule(char32_t c) noexcept;       // Uppercase

// Characters that messages show as an escape rather than as themselves: controls, invisible spaces and
// formatting marks, and the stand-in for invalid bytes.
bool est_non_imprimable(char32_t c) noexcept;

// White_Space removed at both ends, or at the start only.
std::string_view rogner(std::string_view texte) noexcept;
std::string_view rogner_debut(std::string_view texte) noexcept;

// The first byte at or after `pos` that does not start a White_Space character (or an ASCII one).
std::size_t sauter_espaces_unicode(std::string_view texte, std::size_t pos) noexcept;
std::size_t sauter_espaces_ascii(std::string_view texte, std::size_t pos) noexcept;

}  // namespace caracteres
