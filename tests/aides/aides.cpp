#include "aides/aides.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace aides {

DossierTemporaire::DossierTemporaire() {
    std::string modele = (std::filesystem::temp_directory_path() / "qiv-test-XXXXXX").string();
    if (::mkdtemp(modele.data()) == nullptr) throw std::runtime_error("mkdtemp");
    chemin_ = modele;
}

DossierTemporaire::~DossierTemporaire() {
    std::error_code ignore;
    std::filesystem::remove_all(chemin_, ignore);
}

VariableEnvironnement::VariableEnvironnement(std::string nom, std::optional<std::string> valeur) : nom_(std::move(nom)) {
    if (const char* ancienne = std::getenv(nom_.c_str())) ancienne_ = ancienne;
    if (valeur) ::setenv(nom_.c_str(), valeur->c_str(), 1);
    else ::unsetenv(nom_.c_str());
}

VariableEnvironnement::~VariableEnvironnement() {
    if (ancienne_) ::setenv(nom_.c_str(), ancienne_->c_str(), 1);
    else ::unsetenv(nom_.c_str());
}

std::string lire_fichier(const std::filesystem::path& chemin) {
    std::ifstream flux(chemin, std::ios::binary);
    std::ostringstream contenu;
    contenu << flux.rdbuf();
    return contenu.str();
}

void ecrire_fichier(const std::filesystem::path& chemin, std::string_view contenu) {
    std::filesystem::create_directories(chemin.parent_path());
    std::ofstream flux(chemin, std::ios::binary | std::ios::trunc);
    flux.write(contenu.data(), static_cast<std::streamsize>(contenu.size()));
}

std::size_t occurrences(const std::string& texte, std::string_view morceau) {
    std::size_t n = 0;
    for (auto p = texte.find(morceau); p != std::string::npos; p = texte.find(morceau, p + 1)) ++n;
    return n;
}

}  // namespace aides
