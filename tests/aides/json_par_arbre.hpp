#pragma once
// What the overlay server's one-pass normaliser must give, the slow way: the text that parsing into a
// tree and writing it back gives, or nothing where that parse fails or the value nests deeper than
// `profondeur_max`. Shared by the normaliser's tests and its fuzz target.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace aides {

inline std::optional<std::string> json_par_arbre(std::string_view texte, std::size_t profondeur_max = 512) {
    std::size_t profondeur = 0;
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
        if (c == '[' || c == '{') maximum = std::max(maximum, ++profondeur);
        if ((c == ']' || c == '}') && profondeur > 0) --profondeur;
    }
    if (maximum > profondeur_max) return std::nullopt;
    const auto valeur = nlohmann::json::parse(texte, nullptr, false);
    if (valeur.is_discarded()) return std::nullopt;
    return valeur.dump();
}

}  // namespace aides
