#pragma once
// Standard Base64 (RFC 4648) with "=" padding: 4 × ⌊(n + 2) / 3⌋ characters for n bytes.

#include <span>
#include <string>

std::string encoder_base64(std::span<const unsigned char> octets);
