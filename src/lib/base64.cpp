#include "lib/base64.hpp"

#include <cstdint>

#include <sodium.h>

#include <fmt/format.h>

namespace {

// The symbol's value, or -1 outside the standard alphabet.
int valeur_symbole(char c) noexcept {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string decrire_symbole(char c) {
    const auto octet = static_cast<unsigned char>(c);
    if (octet > 0x20 && octet < 0x7F) return fmt::format("'{}'", c);
    return fmt::format("0x{:02X}", octet);
}

}  // namespace

std::string encoder_base64(std::span<const unsigned char> octets) {
    std::string texte(sodium_base64_ENCODED_LEN(octets.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(texte.data(), texte.size(), octets.data(), octets.size(), sodium_base64_VARIANT_ORIGINAL);
    texte.resize(texte.size() - 1);  // the terminating NUL
    return texte;
}

Resultat<std::string> decoder_base64(std::string_view texte) {
    for (std::size_t i = 0; i < texte.size(); ++i) {
        if (texte[i] != '=' && valeur_symbole(texte[i]) < 0) {
            return echec(fmt::format("invalid symbol {} at offset {}", decrire_symbole(texte[i]), i));
        }
    }
    if (texte.size() % 4 != 0) return echec("invalid input length");
    std::size_t remplissage = 0;
    while (remplissage < texte.size() && texte[texte.size() - 1 - remplissage] == '=') ++remplissage;
    const std::string_view symboles = texte.substr(0, texte.size() - remplissage);
    if (remplissage > 2 || symboles.find('=') != std::string_view::npos) return echec("invalid padding");
    // With padding, the last symbol carries bits beyond the last byte: they must be zero.
    if (remplissage > 0) {
        const std::size_t position = symboles.size() - 1;
        const int bits_en_trop = remplissage == 2 ? 0x0F : 0x03;
        if ((valeur_symbole(symboles[position]) & bits_en_trop) != 0) {
            return echec(fmt::format("invalid last symbol {} at offset {}", decrire_symbole(symboles[position]), position));
        }
    }
    std::string octets;
    octets.reserve(symboles.size() * 3 / 4);
    std::uint32_t accumulateur = 0;
    int bits = 0;
    for (const char c : symboles) {
        accumulateur = (accumulateur << 6) | static_cast<std::uint32_t>(valeur_symbole(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            octets += static_cast<char>((accumulateur >> bits) & 0xFF);
        }
    }
    return octets;
}
