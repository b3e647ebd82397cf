#include "hote/geometrie_fenetre.hpp"

#include <algorithm>

#include "plateforme/fichier_atomique.hpp"

Json geometrie_en_json(const GeometrieFenetre& g) {
    return {{"x", g.x}, {"y", g.y}, {"largeur", g.largeur}, {"hauteur", g.hauteur}, {"maximisee", g.maximisee}};
}

std::optional<GeometrieFenetre> geometrie_depuis_json(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    const auto entier = [&](const char* cle) -> std::optional<int> {
        const auto it = json.find(cle);
        if (it == json.end() || !it->is_number_integer()) return std::nullopt;
        const auto v = it->get<std::int64_t>();
        if (v < -100000 || v > 100000) return std::nullopt;
        return static_cast<int>(v);
    };
    const auto x = entier("x"), y = entier("y"), largeur = entier("largeur"), hauteur = entier("hauteur");
    const auto maximisee = json.find("maximisee");
    if (!x || !y || !largeur || !hauteur || *largeur <= 0 || *hauteur <= 0) return std::nullopt;
    if (maximisee == json.end() || !maximisee->is_boolean()) return std::nullopt;
    return GeometrieFenetre{*x, *y, *largeur, *hauteur, maximisee->get<bool>()};
}

std::optional<GeometrieFenetre> lire_geometrie_fenetre(const std::filesystem::path& fichier) {
    auto texte = plateforme::lire_fichier_borne(fichier, 4096);
    if (!texte) return std::nullopt;
    return geometrie_depuis_json(lire_json(*texte));
}

Resultat<void> ecrire_geometrie_fenetre(const std::filesystem::path& fichier, const GeometrieFenetre& geometrie) {
    std::error_code ec;
    std::filesystem::create_directories(fichier.parent_path(), ec);
    return plateforme::ecrire_fichier_atomique(fichier, json_compact(geometrie_en_json(geometrie)) + "\n", 0644);
}

PlacementFenetre placement_fenetre(const GeometrieFenetre& sauvee, int largeur_min, int hauteur_min,
                                   std::span<const RectangleEcran> ecrans) {
    int largeur_max = 0, hauteur_max = 0;
    for (const auto& e : ecrans) {
        largeur_max = std::max(largeur_max, e.largeur);
        hauteur_max = std::max(hauteur_max, e.hauteur);
    }
    PlacementFenetre placement;
    placement.maximisee = sauvee.maximisee;
    placement.largeur = std::max(largeur_min, largeur_max > 0 ? std::min(sauvee.largeur, largeur_max) : sauvee.largeur);
    placement.hauteur = std::max(hauteur_min, hauteur_max > 0 ? std::min(sauvee.hauteur, hauteur_max) : sauvee.hauteur);
    // The top strip of the window, where it is grabbed to be moved: at least 100 × 20 of it on one screen.
    constexpr int prise_largeur = 100, prise_hauteur = 20;
    for (const auto& e : ecrans) {
        const int gauche = std::max(sauvee.x, e.x);
        const int droite = std::min(sauvee.x + placement.largeur, e.x + e.largeur);
        const int haut = std::max(sauvee.y, e.y);
        const int bas = std::min(sauvee.y + prise_hauteur, e.y + e.hauteur);
        if (droite - gauche >= prise_largeur && bas - haut >= prise_hauteur) {
            placement.position = std::pair{sauvee.x, sauvee.y};
            break;
        }
    }
    return placement;
}
