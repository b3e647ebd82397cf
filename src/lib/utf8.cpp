#include "lib/utf8.hpp"

#include <cstdint>

namespace {

// Length of the valid sequence starting at `i`, or 0 when the bytes there are not valid UTF-8.
// `invalide` receives how many bytes the invalid subpart covers (at least 1).
std::size_t sequence_valide(std::string_view s, std::size_t i, std::size_t& invalide) noexcept {
    const auto octet = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t b0 = octet(i);
    invalide = 1;
    if (b0 < 0x80) return 1;
    std::size_t longueur = 0;
    std::uint8_t bas = 0x80, haut = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) longueur = 2;
    else if (b0 == 0xE0) { longueur = 3; bas = 0xA0; }
    else if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) longueur = 3;
    else if (b0 == 0xED) { longueur = 3; haut = 0x9F; }
    else if (b0 == 0xF0) { longueur = 4; bas = 0x90; }
    else if (b0 >= 0xF1 && b0 <= 0xF3) longueur = 4;
    else if (b0 == 0xF4) { longueur = 4; haut = 0x8F; }
    else return 0;
    for (std::size_t k = 1; k < longueur; ++k) {
        if (i + k >= s.size()) { invalide = k; return 0; }
        const std::uint8_t b = octet(i + k);
        const std::uint8_t min = (k == 1) ? bas : 0x80;
        const std::uint8_t max = (k == 1) ? haut : 0xBF;
        if (b < min || b > max) { invalide = k; return 0; }
    }
    return longueur;
}

}  // namespace

bool utf8_valide(std::string_view octets) noexcept {
    std::size_t i = 0, invalide = 0;
    while (i < octets.size()) {
        const std::size_t n = sequence_valide(octets, i, invalide);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string utf8_avec_remplacement(std::string_view octets) {
    std::string sortie;
    sortie.reserve(octets.size());
    std::size_t i = 0, invalide = 0;
    while (i < octets.size()) {
        const std::size_t n = sequence_valide(octets, i, invalide);
        if (n == 0) {
            sortie += "\xEF\xBF\xBD";
            i += invalide;
        } else {
            sortie.append(octets.substr(i, n));
            i += n;
        }
    }
    return sortie;
}

void ajouter_utf8(std::string& sortie, char32_t point) {
    if (point < 0x80) {
        sortie += static_cast<char>(point);
    } else if (point < 0x800) {
        sortie += static_cast<char>(0xC0 | (point >> 6));
        sortie += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        sortie += static_cast<char>(0xE0 | (point >> 12));
        sortie += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        sortie += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        sortie += static_cast<char>(0xF0 | (point >> 18));
        sortie += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        sortie += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        sortie += static_cast<char>(0x80 | (point & 0x3F));
    }
}
