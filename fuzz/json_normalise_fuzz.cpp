// libFuzzer target: any byte string as a body POSTed to the overlay server. The one-pass normaliser
// must give exactly what parsing into a tree and writing it back gives, and refuse what that parse
// refuses or what nests deeper than the limit.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/json_normalise.hpp"

namespace {

constexpr std::size_t profondeur_max = 64;

// Deepest nesting of arrays and objects outside strings (counted the way the normaliser refuses it).
std::size_t profondeur(std::string_view texte) {
    std::size_t courante = 0;
    std::size_t maximum = 0;
    bool dans_texte = false;
    bool echappe = false;
    for (const char c : texte) {
        if (dans_texte) {
            if (echappe) echappe = false;
            else if (c == '\\') echappe = true;
            else if (c == '"') dans_texte = false;
            continue;
        }
        if (c == '"') dans_texte = true;
        if (c == '[' || c == '{') maximum = std::max(maximum, ++courante);
        if ((c == ']' || c == '}') && courante > 0) --courante;
    }
    return maximum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
    const auto normalise = normaliser_json(texte, profondeur_max);
    if (profondeur(texte) > profondeur_max) {
        if (normalise) std::abort();
        return 0;
    }
    // The tree's reader takes a NUL byte for the end of the text and accepts "1\0garbage"; no valid
    // JSON holds a raw NUL, and the normaliser refuses it wherever it stands.
    if (texte.find('\0') != std::string_view::npos) {
        if (normalise) std::abort();
        return 0;
    }
    const auto arbre = nlohmann::json::parse(texte, nullptr, false);
    if (arbre.is_discarded() != !normalise.has_value()) std::abort();
    if (normalise && *normalise != arbre.dump()) std::abort();
    return 0;
}
