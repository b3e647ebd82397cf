#pragma once
// UTF-8 checks and encoding shared by the logger, the environment readers and the HTTP text decoding.

#include <string>
#include <string_view>

bool utf8_valide(std::string_view octets) noexcept;

// Appends the UTF-8 bytes of a code point (at most U+10FFFF; surrogates are the caller's to refuse).
void ajouter_utf8(std::string& sortie, char32_t point);

// Invalid sequences become U+FFFD, one per maximal invalid subpart, as decoders usually do.
std::string utf8_avec_remplacement(std::string_view octets);
