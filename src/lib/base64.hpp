#pragma once
// Standard Base64 (RFC 4648) with "=" padding: 4 × ⌊(n + 2) / 3⌋ characters for n bytes.

#include <span>
#include <string>
#include <string_view>

#include "lib/resultat.hpp"

std::string encoder_base64(std::span<const unsigned char> octets);

// The strict reading of that form: only the standard alphabet, padding whenever the length asks for it
// and nowhere else, zero spare bits in the last symbol, no blank or line break anywhere. The bytes, or
// the first fault: "invalid symbol '-' at offset 4", "invalid input length", "invalid padding",
// "invalid last symbol 'B' at offset 2". The empty text gives no byte.
Resultat<std::string> decoder_base64(std::string_view texte);
