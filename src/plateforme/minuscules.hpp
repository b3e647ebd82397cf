#pragma once
// Letter case set aside the way the whole of Unicode defines it (GLib's case tables), for names compared
// without regard to case: process and module names of auto-splitter scripts.

#include <string>
#include <string_view>

namespace plateforme {

// Full Unicode lower-casing (one character may become several); invalid bytes become U+FFFD first.
std::string minuscules(std::string_view texte);

}  // namespace plateforme
