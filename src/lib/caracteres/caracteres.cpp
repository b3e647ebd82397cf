#include "lib/caracteres/caracteres.hpp"

#include <algorithm>

#include "lib/caracteres/tables_unicode.hpp"

namespace caracteres {
namespace {

constexpr char32_t remplacement = 0xFFFD;

bool dans(std::span<const Plage> table, char32_t c) {
    const auto it = std::upper_bound(table.begin(), table.end(), c,
                                     [](char32_t v, const Plage& p) { return v < p.debut; });
    return it != table.begin() && c <= std::prev(it)->fin;
}

bool est_suite(unsigned char octet) { return (octet & 0xC0) == 0x80; }

}  // namespace

Caractere lire(std::string_view texte, std::size_t pos) noexcept {
    if (pos >= texte.size()) return {};
    const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(texte[pos + i]); };
    const unsigned char premier = octet(0);
    if (premier < 0x80) return {premier, 1};
    std::size_t taille = 0;
    char32_t valeur = 0;
    char32_t minimum = 0;
    if (premier >= 0xC2 && premier <= 0xDF) {
        taille = 2, valeur = premier & 0x1F, minimum = 0x80;
    } else if (premier >= 0xE0 && premier <= 0xEF) {
        taille = 3, valeur = premier & 0x0F, minimum = 0x800;
    } else if (premier >= 0xF0 && premier <= 0xF4) {
        taille = 4, valeur = premier & 0x07, minimum = 0x10000;
    } else {
        return {remplacement, 1};
    }
    if (pos + taille > texte.size()) return {remplacement, 1};
    for (std::size_t i = 1; i < taille; ++i) {
        if (!est_suite(octet(i))) return {remplacement, 1};
        valeur = (valeur << 6) | (octet(i) & 0x3F);
    }
    if (valeur < minimum || valeur > 0x10FFFF || (valeur >= 0xD800 && valeur <= 0xDFFF)) return {remplacement, 1};
    return {valeur, taille};
}

std::size_t debut_precedent(std::string_view texte, std::size_t pos) noexcept {
    if (pos == 0) return 0;
    // Step back over at most three continuation bytes, and keep that start only if it decodes to
    // exactly the bytes before `pos`; otherwise the last byte stands alone.
    for (std::size_t recul = 2; recul <= 4 && recul <= pos; ++recul) {
        if (!est_suite(static_cast<unsigned char>(texte[pos - recul + 1]))) break;
        const auto c = lire(texte, pos - recul);
        if (c.taille == recul) return pos - recul;
    }
    return pos - 1;
}

bool est_espace_unicode(char32_t c) noexcept {
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return dans(espaces, c);
}

bool est_espace_ascii(char32_t c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool est_lettre(char32_t c) noexcept {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return c != remplacement && dans(alphabetiques, c);
}

bool est_alphanumerique(char32_t c) noexcept {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return c != remplacement && (dans(alphabetiques, c) || dans(numeriques, c));
}

bool est_majuscule(char32_t c) noexcept {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    return dans(majuscules, c);
}

bool est_non_imprimable(char32_t c) noexcept {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    if (c == ' ') return false;
    if (est_espace_unicode(c)) return true;
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF || c == remplacement;
}

std::size_t sauter_espaces_unicode(std::string_view texte, std::size_t pos) noexcept {
    while (pos < texte.size()) {
        const auto c = lire(texte, pos);
        if (!est_espace_unicode(c.valeur)) break;
        pos += c.taille;
    }
    return pos;
}

std::size_t sauter_espaces_ascii(std::string_view texte, std::size_t pos) noexcept {
    while (pos < texte.size() && est_espace_ascii(static_cast<unsigned char>(texte[pos]))) ++pos;
    return pos;
}

std::string_view rogner_debut(std::string_view texte) noexcept {
    return texte.substr(sauter_espaces_unicode(texte, 0));
}

std::string_view rogner(std::string_view texte) noexcept {
    texte = rogner_debut(texte);
    std::size_t fin = texte.size();
    while (fin > 0) {
        const std::size_t debut = debut_precedent(texte, fin);
        const auto c = lire(texte, debut);
        if (c.taille != fin - debut || !est_espace_unicode(c.valeur)) break;
        fin = debut;
    }
    return texte.substr(0, fin);
}

}  // namespace caracteres
