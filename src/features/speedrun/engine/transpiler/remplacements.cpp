#include "features/speedrun/engine/transpiler/remplacements.hpp"

#include "features/speedrun/asl/caracteres/caracteres.hpp"

namespace speedrun::transpiler {

std::string remplacer_tout(std::string_view texte, std::string_view de, std::string_view par) {
    std::string sortie;
    sortie.reserve(texte.size());
    std::size_t pos = 0;
    while (true) {
        const auto trouve = texte.find(de, pos);
        if (trouve == std::string_view::npos) break;
        sortie.append(texte.substr(pos, trouve - pos));
        sortie.append(par);
        pos = trouve + de.size();
    }
    sortie.append(texte.substr(pos));
    return sortie;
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

std::string remplacer_nom_entier(std::string_view texte, std::string_view de, std::string_view par) {
    std::string sortie;
    sortie.reserve(texte.size());
    std::size_t pos = 0;
    while (true) {
        const auto trouve = texte.find(de, pos);
        if (trouve == std::string_view::npos) break;
        const auto apres = caracteres::lire(texte, trouve + de.size()).valeur;
        const bool prolonge = caracteres::est_alphanumerique(apres) || apres == '_';
        sortie.append(texte.substr(pos, trouve - pos));
        sortie.append(prolonge ? de : par);
        pos = trouve + de.size();
    }
    sortie.append(texte.substr(pos));
    return sortie;
}

std::string remplacer_hors_appel(std::string_view texte, std::string_view de, std::string_view par) {
    std::string sortie;
    sortie.reserve(texte.size());
    std::size_t pos = 0;
    while (true) {
        const auto trouve = texte.find(de, pos);
        if (trouve == std::string_view::npos) break;
        const auto avant = caracteres::lire(texte, caracteres::debut_precedent(texte, trouve)).valeur;
        const bool appel = trouve > 0 && (caracteres::est_alphanumerique(avant) || avant == '_');
        sortie.append(texte.substr(pos, trouve - pos));
        sortie.append(appel ? de : par);
        pos = trouve + de.size();
    }
    sortie.append(texte.substr(pos));
    return sortie;
}

}  // namespace speedrun::transpiler
