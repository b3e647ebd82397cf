#include "features/speedrun/asl/lss/run_lss.hpp"

#include "lib/utf8.hpp"

namespace speedrun {
namespace {

Json temps(const std::optional<double>& secondes) { return secondes ? Json(*secondes) : Json(nullptr); }

// JSON texts are UTF-8: a name read from a file that is not gets U+FFFD where its bytes are invalid.
std::string texte_json(const std::string& texte) { return utf8_valide(texte) ? texte : utf8_avec_remplacement(texte); }

}  // namespace

Json vers_json(const RunLss& run) {
    Json segments = Json::array();
    for (const auto& s : run.segments) {
        segments.push_back({{"nom", texte_json(s.nom)}, {"pb_real_time", temps(s.pb_real_time)},
                            {"pb_game_time", temps(s.pb_game_time)}});
    }
    return {{"nom_jeu", texte_json(run.nom_jeu)}, {"nom_categorie", texte_json(run.nom_categorie)}, {"segments", std::move(segments)}};
}

}  // namespace speedrun
