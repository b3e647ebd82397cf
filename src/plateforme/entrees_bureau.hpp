#pragma once
// XDG desktop entries (the desktop's application menu): reading one, and starting the program it
// describes without a shell (GIO handles its Exec field codes).

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "lib/resultat.hpp"

namespace plateforme {

struct EntreeBureau {
    std::string type;
    std::string nom;       // Name in the user's language; empty when absent
    std::optional<std::string> exec;
    std::optional<std::string> try_exec;
    bool cachee = false;         // Hidden
    bool sans_affichage = false;  // NoDisplay
};

// Its "Desktop Entry" group; nothing when the file cannot be read as a desktop entry.
std::optional<EntreeBureau> lire_entree_bureau(const std::filesystem::path& fichier);

// Whether a program name (searched on PATH) or path is there to run.
bool programme_installe(const std::string& programme);

// Starts the entry's program and answers the process started, or the system's reason.
Resultat<pid_t> lancer_entree_bureau(const std::filesystem::path& fichier);

}  // namespace plateforme
