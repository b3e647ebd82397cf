#pragma once
// Media files: the pictures and videos a local file may be, and its import into the media folder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "lib/resultat.hpp"
#include "serveur/import_medias.hpp"

namespace medias {

inline constexpr std::uint64_t taille_max_media = 524'288'000;  // 500 MiB, inclusive

// The canonical path of an acceptable media file, or the French reason it is refused.
Resultat<std::filesystem::path> valider_chemin_media(std::string_view chemin);

// Checks `chemin_source` and copies it into `dossier_medias` under a new name, which it answers.
Resultat<std::string> importer_fichier(std::string_view chemin_source, const std::filesystem::path& dossier_medias);

}  // namespace medias
