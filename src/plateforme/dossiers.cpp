#include "plateforme/dossiers.hpp"

#include "plateforme/environnement.hpp"

namespace plateforme {
namespace {

std::optional<std::filesystem::path> base_xdg(std::string_view variable, std::string_view sous_home) {
    if (auto valeur = variable_environnement(variable); valeur && !valeur->empty() && valeur->front() == '/') {
        return std::filesystem::path(*valeur);
    }
    if (auto home = variable_environnement("HOME"); home && !home->empty()) {
        return std::filesystem::path(*home) / sous_home;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> base_donnees_locales() { return base_xdg("XDG_STATE_HOME", ".local/state"); }

std::optional<std::filesystem::path> base_donnees_app() { return base_xdg("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path dossier_programme_local() {
    return base_donnees_locales().value_or(std::filesystem::path(".")) / identifiant_app;
}

std::optional<std::filesystem::path> dossier_executable() {
    std::error_code erreur;
    const auto chemin = std::filesystem::read_symlink("/proc/self/exe", erreur);
    if (erreur) return std::nullopt;
    return chemin.parent_path();
}

}  // namespace plateforme
