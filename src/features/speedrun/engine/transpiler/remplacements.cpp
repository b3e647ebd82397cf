#include "features/speedrun/engine/transpiler/remplacements.hpp"

#include "features/speedrun/engine/transpiler/lecture.hpp"
#include "features/speedrun/engine/transpiler/lexique.hpp"
#include "lib/caracteres/caracteres.hpp"

namespace speedrun::transpiler {

namespace {

// Every non-overlapping `de`, left to right; `garde(pos)` keeps an occurrence as it is.
template <class Garde>
std::string remplacer_sauf(std::string_view texte, std::string_view de, std::string_view par, Garde garde) {
    return a_chaque(texte, de, [&](std::size_t pos, std::string& sortie) {
        sortie.append(garde(pos) ? de : par);
        return pos + de.size();
    });
}

bool est_dans_nom(char32_t c) { return caracteres::est_alphanumerique(c) || c == '_'; }

}  // namespace

std::string remplacer_tout(std::string_view texte, std::string_view de, std::string_view par) {
    return remplacer_sauf(texte, de, par, [](std::size_t) { return false; });
}

std::string remplacer_nom_entier(std::string_view texte, std::string_view de, std::string_view par) {
    const bool debut_de_nom = est_dans_nom(caracteres::lire(de, 0).valeur);
    const bool fin_de_nom = est_dans_nom(caracteres::lire(de, caracteres::debut_precedent(de, de.size())).valeur);
    return remplacer_sauf(texte, de, par, [&](std::size_t pos) {
        const bool colle_avant =
            debut_de_nom && pos > 0 &&
            est_dans_nom(caracteres::lire(texte, caracteres::debut_precedent(texte, pos)).valeur);
        const bool colle_apres = fin_de_nom && est_dans_nom(caracteres::lire(texte, pos + de.size()).valeur);
        return colle_avant || colle_apres;
    });
}

std::string remplacer_hors_appel(std::string_view texte, std::string_view de, std::string_view par) {
    return remplacer_sauf(texte, de, par, [&](std::size_t pos) {
        return pos > 0 && est_dans_nom(caracteres::lire(texte, caracteres::debut_precedent(texte, pos)).valeur);
    });
}

std::string remplacer_dans_le_code(std::string_view texte, std::string_view de, std::string_view par) {
    const CarteCode carte(texte);
    return remplacer_sauf(texte, de, par, [&](std::size_t pos) { return !carte.code(pos); });
}

}  // namespace speedrun::transpiler
