#pragma once
// The per-user folders of the program on Linux: application data under XDG_DATA_HOME, local data
// (log, version marker, web view data, salt) under XDG_STATE_HOME, each followed by the identifier.

#include <filesystem>
#include <optional>
#include <string_view>

namespace plateforme {

inline constexpr std::string_view identifiant_app = "com.kestrune.qiv.dashboard";

// XDG_STATE_HOME, else HOME/.local/state; nothing when neither is set (or not absolute UTF-8).
std::optional<std::filesystem::path> base_donnees_locales();
// XDG_DATA_HOME, else HOME/.local/share.
std::optional<std::filesystem::path> base_donnees_app();

// The local data folder followed by the identifier; "./<identifier>" when no base is known.
std::filesystem::path dossier_programme_local();

// The folder of the running executable.
std::optional<std::filesystem::path> dossier_executable();

}  // namespace plateforme
