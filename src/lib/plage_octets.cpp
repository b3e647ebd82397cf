#include "lib/plage_octets.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

namespace plage_octets {
namespace {

std::optional<std::size_t> lire_nombre(std::string_view texte) {
    std::size_t valeur = 0;
    if (texte.empty()) return std::nullopt;
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    if (fin != texte.data() + texte.size()) return std::nullopt;
    // A position past any file (more digits than a size holds) is still a position: it stands for "the
    // end", so "bytes=0-99999999999999999999" is the whole file as a range, as a shorter end would be.
    if (erreur == std::errc::result_out_of_range) return SIZE_MAX;
    if (erreur != std::errc()) return std::nullopt;
    return valeur;
}

std::string_view sans_espaces(std::string_view texte) {
    while (!texte.empty() && (texte.front() == ' ' || texte.front() == '\t')) texte.remove_prefix(1);
    while (!texte.empty() && (texte.back() == ' ' || texte.back() == '\t')) texte.remove_suffix(1);
    return texte;
}

}  // namespace

DemandePlage lire_plage(std::string_view entete, std::size_t taille) {
    entete = sans_espaces(entete);
    if (!entete.starts_with("bytes=")) return {};
    const auto spec = sans_espaces(entete.substr(6));
    if (spec.find(',') != std::string_view::npos) return {};
    const auto tiret = spec.find('-');
    if (tiret == std::string_view::npos) return {};
    const auto premier = sans_espaces(spec.substr(0, tiret));
    const auto dernier = sans_espaces(spec.substr(tiret + 1));
    DemandePlage demande{.presente = true};
    if (premier.empty()) {  // the last N bytes
        const auto n = lire_nombre(dernier);
        if (!n) return {};
        if (*n == 0 || taille == 0) return demande;
        demande.plage = {taille - std::min(*n, taille), taille - 1};
        demande.satisfiable = true;
        return demande;
    }
    const auto debut = lire_nombre(premier);
    if (!debut) return {};
    const auto fin = dernier.empty() ? std::optional<std::size_t>(SIZE_MAX) : lire_nombre(dernier);
    if (!fin || *fin < *debut) return {};
    if (*debut >= taille) return demande;
    demande.plage = {*debut, std::min(*fin, taille - 1)};
    demande.satisfiable = true;
    return demande;
}

}  // namespace plage_octets
