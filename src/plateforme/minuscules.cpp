#include "plateforme/minuscules.hpp"

#include <algorithm>

#include <glib.h>

#include "lib/utf8.hpp"

namespace plateforme {

std::string minuscules(std::string_view texte) {
    const bool ascii = std::ranges::all_of(texte, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        std::string sortie(texte);
        for (auto& c : sortie) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return sortie;
    }
    const std::string valide = utf8_avec_remplacement(texte);
    gchar* bas = g_utf8_strdown(valide.data(), static_cast<gssize>(valide.size()));
    std::string sortie(bas);
    g_free(bas);
    return sortie;
}

}  // namespace plateforme
