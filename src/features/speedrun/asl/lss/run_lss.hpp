#pragma once
// What a split file gives the timer: the game, the category and each segment's personal-best times.

#include <optional>
#include <string>
#include <vector>

#include "lib/contrat/forme.hpp"

namespace speedrun {

// A segment's personal-best times, null when the file holds none.
struct SegmentLss {
    std::string nom;
    std::optional<double> pb_real_time;  // seconds
    std::optional<double> pb_game_time;  // seconds
};
BOOST_DESCRIBE_STRUCT(SegmentLss, (), (nom, pb_real_time, pb_game_time))

// The answer of speedrun_charger_lss, its keys in snake_case as written here.
struct RunLss {
    std::string nom_jeu;
    std::string nom_categorie;
    std::vector<SegmentLss> segments;  // never empty
};
BOOST_DESCRIBE_STRUCT(RunLss, (), (nom_jeu, nom_categorie, segments))

// The names with U+FFFD where their bytes are not UTF-8, as JSON texts must be.
RunLss noms_utf8_valides(RunLss run);

}  // namespace speedrun
