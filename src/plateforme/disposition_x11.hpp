#pragma once
// What the keyboard layout in use prints on the keys: the X server's keymap read through XKB, for the
// keys whose print depends on the layout (the key in QWERTY's "Q" place prints "A" on a French
// keyboard). Reads the layout of the moment; a change of layout shows at the next reading.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "lib/resultat.hpp"

namespace plateforme {

// For each asked usage (USB HID, as in clavier_x11.hpp) that the keyboard has and whose first level
// prints something: that print, in upper case where the key's second level is its upper case (letter
// keys print their capital), a dead key as its accent. Fails without a display or XKB.
Resultat<std::vector<std::pair<std::uint8_t, std::string>>> libelles_disposition(std::span<const std::uint8_t> usages);

}  // namespace plateforme
