#pragma once
// Process and module names are compared without regard to letter case, as the system the scripts were
// written for compares them.

#include <string>
#include <string_view>

namespace speedrun {

// Full Unicode lower-casing (one character may become several); invalid bytes become U+FFFD first.
std::string minuscules(std::string_view texte);

}  // namespace speedrun
