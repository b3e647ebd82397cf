#include "features/speedrun/asl/lss/entites_xml.hpp"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "lib/utf8.hpp"

namespace speedrun {
namespace {

constexpr std::array<std::pair<std::string_view, char>, 5> predefinies = {
    {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}}};

// "#65" or "#x41" as the character it names, when XML allows that character.
std::optional<char32_t> reference_numerique(std::string_view nom) {
    if (nom.size() < 2 || nom[0] != '#') return std::nullopt;
    const bool hexa = nom[1] == 'x';
    const auto chiffres = nom.substr(hexa ? 2 : 1);
    if (chiffres.empty() || chiffres.size() > 8) return std::nullopt;
    std::uint32_t valeur = 0;
    const auto [fin, erreur] = std::from_chars(chiffres.data(), chiffres.data() + chiffres.size(), valeur, hexa ? 16 : 10);
    if (erreur != std::errc{} || fin != chiffres.data() + chiffres.size()) return std::nullopt;
    const bool permis = valeur == 0x9 || valeur == 0xA || valeur == 0xD || (valeur >= 0x20 && valeur <= 0xD7FF) ||
                        (valeur >= 0xE000 && valeur <= 0xFFFD) || (valeur >= 0x10000 && valeur <= 0x10FFFF);
    if (!permis) return std::nullopt;
    return static_cast<char32_t>(valeur);
}

}  // namespace

std::string decoder_entites_xml(std::string_view texte) {
    std::string sortie;
    sortie.reserve(texte.size());
    std::size_t i = 0;
    while (i < texte.size()) {
        const auto fin = texte[i] == '&' ? texte.find(';', i + 1) : std::string_view::npos;
        if (fin == std::string_view::npos || fin - i > 12) {
            sortie += texte[i++];
            continue;
        }
        const auto nom = texte.substr(i + 1, fin - i - 1);
        bool decode = false;
        for (const auto& [entite, caractere] : predefinies) {
            if (nom == entite) sortie += caractere, decode = true;
        }
        if (!decode) {
            if (const auto c = reference_numerique(nom)) ajouter_utf8(sortie, *c), decode = true;
        }
        if (!decode) {
            sortie += texte[i++];
            continue;
        }
        i = fin + 1;
    }
    return sortie;
}

}  // namespace speedrun
