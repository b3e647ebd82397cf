#pragma once
// Whole-file writes that a crash or a kill never leaves half done: the bytes go to a temporary file in
// the same folder, are flushed to the disk, and the temporary file replaces the target in one rename.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "lib/resultat.hpp"

namespace plateforme {

// The error text is the system's description of the failing step. A symbolic link (a settings file kept
// with the user's dotfiles) is followed: its target is replaced, in the target's folder, and the link stays.
Resultat<void> ecrire_fichier_atomique(const std::filesystem::path& chemin, std::string_view octets,
                                       mode_t mode = 0600);

// The file a path names once its symbolic links are followed (at most 40): the path itself when it is
// no link, the target a dangling link points at, the last link reached when they loop.
std::filesystem::path cible_des_liens(const std::filesystem::path& chemin);

// Creates `chemin` with `octets` unless it exists; either way answers the content the file then holds
// (a small file: at most 1 MiB is read back), so concurrent creators all end up with the first one's bytes.
Resultat<std::string> creer_fichier_exclusif(const std::filesystem::path& chemin, std::string_view octets,
                                             mode_t mode = 0600);

// A file written piece by piece that appears under its name only once complete: until `remplacer_cible`
// it is a temporary file beside the target, which destruction removes.
class FichierTemporaire {
public:
    // The error text is the system's description of the failing step.
    static Resultat<FichierTemporaire> creer(const std::filesystem::path& cible, mode_t mode = 0600);
    ~FichierTemporaire();
    FichierTemporaire(FichierTemporaire&& autre) noexcept;
    FichierTemporaire& operator=(FichierTemporaire&&) = delete;

    Resultat<void> ecrire(std::string_view octets);
    // Flushes the bytes to the disk and renames the file to the target (replacing it).
    Resultat<void> remplacer_cible();
    // Links the file under the target only when no file has that name; `existe` tells that case apart.
    Resultat<void> creer_cible(bool& existe);

private:
    FichierTemporaire(std::filesystem::path cible, std::string temporaire, int fd)
        : cible_(std::move(cible)), temporaire_(std::move(temporaire)), fd_(fd) {}
    Resultat<void> finir_ecriture();

    std::filesystem::path cible_;
    std::string temporaire_;  // empty once renamed or removed
    int fd_ = -1;
};

// The whole content of a regular file.
Resultat<std::string> lire_fichier_entier(const std::filesystem::path& chemin);

// The whole content of a file that a user or a script names: only an ordinary file (never a pipe or a
// device that could hold the reader), at most `taille_max` bytes (a larger file is refused before it is
// read). The error is the system's text alone, or "fichier de plus de N Mio".
Resultat<std::string> lire_fichier_borne(const std::filesystem::path& chemin, std::uint64_t taille_max);

}  // namespace plateforme
