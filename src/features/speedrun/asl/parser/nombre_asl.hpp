#pragma once
// The numbers of a state block's variable lines: signed 32-bit, decimal or "0x" hexadecimal.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lib/resultat.hpp"

namespace speedrun {

// Reads the number at `pos` (no blank inside it) and moves `pos` past its last digit. An error names the
// number's text, the reason and the offset where it begins.
Resultat<std::int32_t> lire_nombre_asl(std::string_view texte, std::size_t& pos);

}  // namespace speedrun
