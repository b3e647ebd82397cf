#pragma once
// The first step of start-up: the log filter variable, the log file of the program folder (or standard
// error when it cannot be used) and the banner.

#include <filesystem>
#include <optional>

namespace journal {

inline constexpr std::string_view variable_filtre = "QIV_LOG";
inline constexpr std::string_view variable_style = "QIV_LOG_STYLE";
inline constexpr std::string_view nom_fichier_journal = "qiv-dashboard.log";

// Installs the process's logger in `dossier`. Returns the log file's path when it opened; on the standard
// error fallback one line says why and nothing is returned (the banner is then not written).
std::optional<std::filesystem::path> installer_journal_processus(const std::filesystem::path& dossier);

void ecrire_banniere(const std::filesystem::path& fichier);

}  // namespace journal
