#pragma once
// The log targets of the speedrun runtime.

#include <string_view>

#include "lib/journal.hpp"

namespace speedrun {

inline constexpr std::string_view cible_moteur = "qiv_deck_2026_lib::features::speedrun::engine::asl_engine";
inline constexpr std::string_view cible_pont = "qiv_deck_2026_lib::features::speedrun::engine::script_bridge";
inline constexpr std::string_view cible_processus = "qiv_deck_2026_lib::features::speedrun::memory::process";

}  // namespace speedrun
