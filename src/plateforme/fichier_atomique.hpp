#pragma once
// Whole-file writes that a crash or a kill never leaves half done: the bytes go to a temporary file in
// the same folder, are flushed to the disk, and the temporary file replaces the target in one rename.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <sys/types.h>

#include "lib/resultat.hpp"

namespace plateforme {

// The error text is the system's description of the failing step.
Resultat<void> ecrire_fichier_atomique(const std::filesystem::path& chemin, std::string_view octets,
                                       mode_t mode = 0600);

// Creates `chemin` with `octets` unless it exists; either way answers the content the file then holds,
// so concurrent creators all end up with the first one's bytes.
Resultat<std::string> creer_fichier_exclusif(const std::filesystem::path& chemin, std::string_view octets,
                                             mode_t mode = 0600);

// The whole content of a regular file.
Resultat<std::string> lire_fichier_entier(const std::filesystem::path& chemin);

// The whole content of a file that a user or a script names: only an ordinary file (never a pipe or a
// device that could hold the reader), at most `taille_max` bytes. The error is the system's text alone.
Resultat<std::string> lire_fichier_borne(const std::filesystem::path& chemin, std::uint64_t taille_max);

}  // namespace plateforme
