#include "lib/pourcent.hpp"

namespace pourcent {
namespace {

int valeur_hexa(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> decoder(std::string_view texte, bool strict) {
    std::string sortie;
    sortie.reserve(texte.size());
    for (std::size_t i = 0; i < texte.size(); ++i) {
        if (texte[i] == '%') {
            const bool complet = i + 2 < texte.size();
            const int haut = complet ? valeur_hexa(texte[i + 1]) : -1;
            const int bas = complet ? valeur_hexa(texte[i + 2]) : -1;
            if (haut >= 0 && bas >= 0) {
                sortie += static_cast<char>(haut * 16 + bas);
                i += 2;
                continue;
            }
            if (strict) return std::nullopt;
        }
        sortie += texte[i];
    }
    return sortie;
}

}  // namespace

std::string decoder(std::string_view texte) { return *decoder(texte, false); }

std::optional<std::string> decoder_strict(std::string_view texte) { return decoder(texte, true); }

}  // namespace pourcent
