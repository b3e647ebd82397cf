#include "lib/base64.hpp"

#include <sodium.h>

std::string encoder_base64(std::span<const unsigned char> octets) {
    std::string texte(sodium_base64_ENCODED_LEN(octets.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(texte.data(), texte.size(), octets.data(), octets.size(), sodium_base64_VARIANT_ORIGINAL);
    texte.resize(texte.size() - 1);  // the terminating NUL
    return texte;
}
