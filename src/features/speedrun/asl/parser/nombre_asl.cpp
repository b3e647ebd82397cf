#include "features/speedrun/asl/parser/nombre_asl.hpp"

#include <fmt/format.h>

namespace speedrun {
namespace {

constexpr std::string_view raison_vide = "cannot parse integer from empty string";
constexpr std::string_view raison_chiffre = "invalid digit found in string";
constexpr std::string_view raison_grand = "number too large to fit in target type";
constexpr std::string_view raison_petit = "number too small to fit in target type";

int valeur_chiffre(char c, int base) {
    int v = 99;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    return v < base ? v : -1;
}

// The digits as a signed 32-bit value, or the reason they do not make one.
Resultat<std::int32_t> convertir(std::string_view chiffres, bool negatif, bool signe_ecrit, int base) {
    if (chiffres.empty()) return echec(std::string(signe_ecrit && base == 10 ? raison_chiffre : raison_vide));
    // Accumulated as a magnitude: the most negative value has no positive counterpart.
    constexpr std::uint64_t limite_positive = 2147483647;
    constexpr std::uint64_t limite_negative = 2147483648;
    const std::uint64_t limite = negatif ? limite_negative : limite_positive;
    std::uint64_t grandeur = 0;
    for (char c : chiffres) {
        grandeur = grandeur * base + static_cast<std::uint64_t>(valeur_chiffre(c, base));
        if (grandeur > limite) return echec(std::string(negatif ? raison_petit : raison_grand));
    }
    return negatif ? static_cast<std::int32_t>(-static_cast<std::int64_t>(grandeur))
                   : static_cast<std::int32_t>(grandeur);
}

}  // namespace

Resultat<std::int32_t> lire_nombre_asl(std::string_view texte, std::size_t& pos) {
    const std::size_t debut = pos;
    bool negatif = false;
    bool signe_ecrit = false;
    if (pos < texte.size() && (texte[pos] == '+' || texte[pos] == '-')) {
        negatif = texte[pos] == '-';
        signe_ecrit = true;
        ++pos;
    }
    const bool hexadecimal =
        pos + 1 < texte.size() && texte[pos] == '0' && (texte[pos + 1] == 'x' || texte[pos + 1] == 'X');
    const int base = hexadecimal ? 16 : 10;
    if (hexadecimal) pos += 2;
    const std::size_t debut_chiffres = pos;
    while (pos < texte.size() && valeur_chiffre(texte[pos], base) >= 0) ++pos;
    auto valeur = convertir(texte.substr(debut_chiffres, pos - debut_chiffres), negatif, signe_ecrit, base);
    if (valeur) return valeur;
    // The offset where the number begins, as every other parser error gives one: a line whose address
    // is missing ("long FNamePool: ;") is then found in a script of hundreds of lines.
    const auto ecrit = texte.substr(debut, pos - debut);
    if (hexadecimal) return echec(fmt::format("Nombre hex invalide '{}': {} à {}", ecrit, valeur.error(), debut));
    return echec(fmt::format("Nombre invalide '{}': {} à {}", ecrit, valeur.error(), debut));
}

}  // namespace speedrun
