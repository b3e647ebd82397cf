#pragma once

#include <string_view>

namespace speedrun::transpiler {

inline constexpr std::string_view cible_journal = "qiv_deck_2026_lib::features::speedrun::engine::transpiler";

}  // namespace speedrun::transpiler
