#include "plateforme/rendu.hpp"

#include <filesystem>
#include <unistd.h>

namespace plateforme {

bool rendu_materiel_disponible() {
    std::error_code ec;
    for (const auto& entree : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const auto nom = entree.path().filename().string();
        if (nom.starts_with("renderD") && ::access(entree.path().c_str(), R_OK | W_OK) == 0) return true;
    }
    return false;
}

}  // namespace plateforme
