#pragma once
// Where the main window was left: its size and place while it was not maximised, and whether it was.
// The host keeps it in the local data folder ("fenetre-principale.json", beside the log and the web
// view's data, which a reset of the user's data leaves in place) and gives the window back to the user
// as it was at the next start.

#include <filesystem>
#include <optional>
#include <span>

#include "lib/json.hpp"
#include "lib/resultat.hpp"

inline constexpr std::string_view fichier_geometrie_fenetre = "fenetre-principale.json";

struct GeometrieFenetre {
    int x = 0;
    int y = 0;
    int largeur = 0;
    int hauteur = 0;
    bool maximisee = false;

    bool operator==(const GeometrieFenetre&) const = default;
};

struct RectangleEcran {
    int x = 0;
    int y = 0;
    int largeur = 0;
    int hauteur = 0;
};

Json geometrie_en_json(const GeometrieFenetre& geometrie);
// Null when a member is missing or of the wrong kind, or a size is not positive.
std::optional<GeometrieFenetre> geometrie_depuis_json(const Json& json);

// The saved geometry; null when the file is absent or unreadable.
std::optional<GeometrieFenetre> lire_geometrie_fenetre(const std::filesystem::path& fichier);
Resultat<void> ecrire_geometrie_fenetre(const std::filesystem::path& fichier, const GeometrieFenetre& geometrie);

// What the window takes at start from a saved geometry on today's screens: the size within the window's
// minimum and the largest screen; the place only when a good part of the title area lands on a screen
// (a monitor unplugged since must not leave the window out of sight), else null and the window manager
// places it.
struct PlacementFenetre {
    int largeur = 0;
    int hauteur = 0;
    std::optional<std::pair<int, int>> position;
    bool maximisee = false;
};
PlacementFenetre placement_fenetre(const GeometrieFenetre& sauvee, int largeur_min, int hauteur_min,
                                   std::span<const RectangleEcran> ecrans);
