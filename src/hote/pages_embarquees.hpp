#pragma once
// The page files the program carries: looked up by exact key, decoded on demand.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hote/table_pages.hpp"

namespace pages_embarquees {

using Entree = genere::EntreeTable;

std::span<const Entree> entrees() noexcept;
std::span<const std::string_view> empreintes_scripts() noexcept;

// The entry whose key is exactly `cle` ("/assets/x.js"), compared byte for byte.
const Entree* trouver(std::string_view cle) noexcept;

// The decoded bytes of an entry; nothing when its stream does not decode.
std::optional<std::string> decoder(const Entree& entree);

}  // namespace pages_embarquees
