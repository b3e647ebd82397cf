#pragma once
// UTF-8 checks shared by the logger, the environment readers and the HTTP text decoding.

#include <string>
#include <string_view>

bool utf8_valide(std::string_view octets) noexcept;

// Invalid sequences become U+FFFD, one per maximal invalid subpart, as decoders usually do.
std::string utf8_avec_remplacement(std::string_view octets);
