#include "plateforme/environnement.hpp"

#include <cstdlib>
#include <system_error>

#include "lib/utf8.hpp"

namespace plateforme {

std::optional<std::string> variable_environnement(std::string_view nom) {
    const char* valeur = std::getenv(std::string(nom).c_str());
    if (valeur == nullptr || !utf8_valide(valeur)) return std::nullopt;
    return std::string(valeur);
}

std::optional<std::filesystem::path> chercher_dans_path(std::string_view executable, std::optional<std::string_view> path) {
    namespace fs = std::filesystem;
    if (!path || !utf8_valide(*path)) return std::nullopt;
    std::string_view reste = *path;
    for (;;) {
        const auto fin = reste.find(':');
        const fs::path dossier(reste.substr(0, fin));
        // An empty or relative entry would mean the current folder, where anything may lie.
        if (dossier.is_absolute()) {
            std::error_code ec;
            const auto candidat = dossier / executable;
            if (fs::is_regular_file(candidat, ec)) return candidat;
        }
        if (fin == std::string_view::npos) return std::nullopt;
        reste.remove_prefix(fin + 1);
    }
}

}  // namespace plateforme
