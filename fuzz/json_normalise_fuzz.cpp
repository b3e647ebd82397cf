// libFuzzer target: any byte string as a body POSTed to the overlay server. The one-pass normaliser
// must give exactly what parsing into a tree and writing it back gives, and refuse what that parse
// refuses or what nests deeper than the limit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "aides/json_par_arbre.hpp"
#include "lib/json_normalise.hpp"

constexpr std::size_t profondeur_max = 64;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
    const auto normalise = normaliser_json(texte, profondeur_max);
    // The tree's reader takes a NUL byte for the end of the text and accepts "1\0garbage"; no valid
    // JSON holds a raw NUL, and the normaliser refuses it wherever it stands.
    if (texte.find('\0') != std::string_view::npos) {
        if (normalise) std::abort();
        return 0;
    }
    if (normalise != aides::json_par_arbre(texte, profondeur_max)) std::abort();
    return 0;
}
