#include "features/speedrun/asl/lss/run_lss.hpp"

#include "lib/utf8.hpp"

namespace speedrun {
namespace {

std::string texte_valide(std::string texte) { return utf8_valide(texte) ? texte : utf8_avec_remplacement(texte); }

}  // namespace

RunLss noms_utf8_valides(RunLss run) {
    run.nom_jeu = texte_valide(std::move(run.nom_jeu));
    run.nom_categorie = texte_valide(std::move(run.nom_categorie));
    for (auto& segment : run.segments) segment.nom = texte_valide(std::move(segment.nom));
    return run;
}

}  // namespace speedrun
