#include "plateforme/environnement.hpp"

#include <cstdlib>

#include "lib/utf8.hpp"

namespace plateforme {

std::optional<std::string> variable_environnement(std::string_view nom) {
    const char* valeur = std::getenv(std::string(nom).c_str());
    if (valeur == nullptr || !utf8_valide(valeur)) return std::nullopt;
    return std::string(valeur);
}

}  // namespace plateforme
