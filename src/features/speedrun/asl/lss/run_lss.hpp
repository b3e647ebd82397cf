#pragma once
// What a split file gives the timer: the game, the category and each segment's personal-best times.

#include <optional>
#include <string>
#include <vector>

#include "lib/json.hpp"

namespace speedrun {

struct SegmentLss {
    std::string nom;
    std::optional<double> pb_real_time;  // seconds
    std::optional<double> pb_game_time;  // seconds
};

struct RunLss {
    std::string nom_jeu;
    std::string nom_categorie;
    std::vector<SegmentLss> segments;  // never empty
};

// {"nom_jeu", "nom_categorie", "segments": [{"nom", "pb_real_time", "pb_game_time"}]}, null for a
// missing time, in snake_case: the keys the speedrun command returns and the page's speedrun store reads.
Json vers_json(const RunLss& run);

}  // namespace speedrun
