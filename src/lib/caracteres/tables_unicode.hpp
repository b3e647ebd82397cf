#pragma once
// Unicode property tables behind the character classes of the ASL tools, as sorted ranges of code points.

#include <span>

namespace caracteres {

struct Plage {
    char32_t debut = 0;
    char32_t fin = 0;  // inclusive
};

extern const std::span<const Plage> espaces;        // White_Space
extern const std::span<const Plage> alphabetiques;  // Alphabetic
extern const std::span<const Plage> majuscules;     // Uppercase
extern const std::span<const Plage> numeriques;     // general categories Nd, Nl, No

}  // namespace caracteres
