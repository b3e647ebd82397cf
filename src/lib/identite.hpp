#pragma once
// Who the program is: the values that name it in folders, logs, windows and markers.

#include <string_view>

inline constexpr std::string_view nom_app = "QIV Dashboard";
inline constexpr std::string_view version_app = "1.8.1";
inline constexpr std::string_view nom_executable = "qiv-deck-2026";
