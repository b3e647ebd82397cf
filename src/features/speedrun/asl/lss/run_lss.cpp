#include "features/speedrun/asl/lss/run_lss.hpp"

namespace speedrun {
namespace {

Json temps(const std::optional<double>& secondes) { return secondes ? Json(*secondes) : Json(nullptr); }

}  // namespace

Json vers_json(const RunLss& run) {
    Json segments = Json::array();
    for (const auto& s : run.segments) {
        segments.push_back({{"nom", s.nom}, {"pb_real_time", temps(s.pb_real_time)},
                            {"pb_game_time", temps(s.pb_game_time)}});
    }
    return {{"nom_jeu", run.nom_jeu}, {"nom_categorie", run.nom_categorie}, {"segments", std::move(segments)}};
}

}  // namespace speedrun
