#pragma once
// Split files store names XML-escaped ("Any% &amp; glitchless"); names are shown decoded.

#include <string>
#include <string_view>

namespace speedrun {

// The five predefined entities and numeric character references decoded; anything else, including a
// reference to a character that cannot exist, stays as written.
std::string decoder_entites_xml(std::string_view texte);

}  // namespace speedrun
