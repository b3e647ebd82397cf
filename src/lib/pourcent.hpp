#pragma once
// Percent-decoding ("%2e" → "."), one reading for every place that takes an escaped path or URL part.

#include <optional>
#include <string>
#include <string_view>

namespace pourcent {

// Lenient: an escape that is not '%' and two hex digits stays as written.
std::string decoder(std::string_view texte);

// Strict: nothing when a '%' does not start two hex digits.
std::optional<std::string> decoder_strict(std::string_view texte);

}  // namespace pourcent
