#pragma once
// Media files: the checks a local file passes before it is copied into the media folder, and the unique
// name every file written there gets.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "lib/resultat.hpp"

namespace medias {

inline constexpr std::uint64_t taille_max_media = 524'288'000;  // 500 MiB, inclusive

// The canonical path of an acceptable media file, or the French reason it is refused.
Resultat<std::filesystem::path> valider_chemin_media(std::string_view chemin);

// 32 lower-case hexadecimal digits of a random version-4 UUID, then "." and `extension` (case kept);
// the digits alone without an extension.
std::string generer_nom_media(std::string_view extension);

// The text after the last dot of the path's file name; nothing for a name without a dot, one whose only
// dot leads (".mp4") and ".."; empty for a name ending with a dot.
std::optional<std::string> extension_de(std::string_view chemin);

// Whether a file lies on a network file system (NFS, SMB/CIFS…): such files are not imported.
bool sur_systeme_de_fichiers_reseau(const std::filesystem::path& chemin);

// Checks `chemin_source` and copies it into `dossier_medias` under a new name, which it answers.
Resultat<std::string> importer_fichier(std::string_view chemin_source, const std::filesystem::path& dossier_medias);

}  // namespace medias
