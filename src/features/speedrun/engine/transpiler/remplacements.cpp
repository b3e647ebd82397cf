#include "features/speedrun/engine/transpiler/remplacements.hpp"

#include "features/speedrun/asl/caracteres/caracteres.hpp"
#include "features/speedrun/engine/transpiler/lecture.hpp"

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
    return remplacer_sauf(texte, de, par, [&](std::size_t pos) {
        return est_dans_nom(caracteres::lire(texte, pos + de.size()).valeur);
    });
}

std::string remplacer_hors_appel(std::string_view texte, std::string_view de, std::string_view par) {
    return remplacer_sauf(texte, de, par, [&](std::size_t pos) {
        return pos > 0 && est_dans_nom(caracteres::lire(texte, caracteres::debut_precedent(texte, pos)).valeur);
    });
}

std::size_t fin_litteral(std::string_view texte, std::size_t pos) {
    if (pos >= texte.size()) return pos;
    const char c = texte[pos];
    const char suivant = pos + 1 < texte.size() ? texte[pos + 1] : '\0';
    if (c == '/' && suivant == '/') {
        const auto fin = texte.find('\n', pos);
        return fin == std::string_view::npos ? texte.size() : fin;
    }
    if (c == '/' && suivant == '*') {
        const auto fin = texte.find("*/", pos + 2);
        return fin == std::string_view::npos ? texte.size() : fin + 2;
    }
    if (c != '"' && c != '\'') return pos;
    std::size_t i = pos + 1;
    while (i < texte.size() && texte[i] != '\n') {
        if (texte[i] == '\\') {
            i += 2;
            continue;
        }
        if (texte[i] == c) return i + 1;
        ++i;
    }
    return std::min(i, texte.size());
}

std::string remplacer_dans_le_code(std::string_view texte, std::string_view de, std::string_view par) {
    std::string sortie;
    sortie.reserve(texte.size());
    std::size_t i = 0;
    while (i < texte.size()) {
        const std::size_t fin = fin_litteral(texte, i);
        if (fin != i) {
            sortie.append(texte.substr(i, fin - i));
            i = fin;
        } else if (texte.substr(i).starts_with(de)) {
            sortie.append(par);
            i += de.size();
        } else {
            sortie += texte[i++];
        }
    }
    return sortie;
}

}  // namespace speedrun::transpiler
