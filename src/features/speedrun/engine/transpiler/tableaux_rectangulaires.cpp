// C#'s rectangular arrays («string[,] t = { { "a", "b" }, … };», read as t[i, 0] and t.GetLength(0)) as
// arrays of rows.

#include <set>

#include <fmt/format.h>

#include "features/speedrun/engine/transpiler/balayage.hpp"
#include "features/speedrun/engine/transpiler/lecture.hpp"
#include "features/speedrun/engine/transpiler/lexique.hpp"
#include "features/speedrun/engine/transpiler/passes.hpp"
#include "lib/caracteres/caracteres.hpp"

namespace speedrun::transpiler {
namespace {

using caracteres::rogner;
using caracteres::sauter_espaces_unicode;

// The initialiser between braces as nested arrays: each element that is itself in braces becomes a row.
std::string en_tableau(std::string_view contenu) {
    std::string sortie = "[";
    bool premier = true;
    for (const auto morceau : split_top_level_commas(contenu)) {
        const auto element = rogner(morceau);
        if (element.empty()) continue;
        if (!premier) sortie += ", ";
        premier = false;
        if (element.size() >= 2 && element.front() == '{' && element.back() == '}') {
            sortie += en_tableau(element.substr(1, element.size() - 2));
        } else {
            sortie += element;
        }
    }
    return sortie + "]";
}

bool precede_d_un_nom(std::string_view texte, std::size_t pos) {
    if (pos == 0) return false;
    const auto avant = caracteres::lire(texte, caracteres::debut_precedent(texte, pos)).valeur;
    return est_caractere_identifiant(avant) || avant == '.';
}

}  // namespace

std::string transpile_rectangular_arrays(std::string_view texte) {
    // The declarations: «Type[,] nom = {…}» becomes «let nom = [[…], …]».
    std::set<std::string, std::less<>> noms;
    const CarteCode carte(texte);
    std::string declare;
    declare.reserve(texte.size());
    std::size_t i = 0;
    while (i < texte.size()) {
        const auto pos = texte.find("[,]", i);
        if (pos == std::string_view::npos) break;
        std::size_t debut_type = pos;
        while (debut_type > 0 && est_caractere_identifiant(static_cast<unsigned char>(texte[debut_type - 1]))) --debut_type;
        const std::size_t debut_nom = sauter_espaces_unicode(texte, pos + 3);
        const std::size_t fin_nom = lire_tant_que(texte, debut_nom, est_caractere_identifiant);
        const std::size_t egal = sauter_espaces_unicode(texte, fin_nom);
        const std::size_t accolade = sauter_espaces_unicode(texte, egal + 1);
        const auto fermant = accolade < texte.size() && texte[accolade] == '{'
                                 ? fermant_avec_chaines(texte, accolade + 1, '{', '}')
                                 : std::nullopt;
        if (!carte.code(pos) || debut_type == pos || fin_nom == debut_nom || egal >= texte.size() || texte[egal] != '=' ||
            !fermant) {
            declare.append(texte.substr(i, pos + 3 - i));
            i = pos + 3;
            continue;
        }
        const std::string nom(texte.substr(debut_nom, fin_nom - debut_nom));
        noms.insert(nom);
        declare.append(texte.substr(i, debut_type - i));
        declare += fmt::format("let {} = {}", nom, en_tableau(texte.substr(accolade + 1, *fermant - accolade - 1)));
        i = *fermant + 1;
    }
    declare.append(texte.substr(std::min(i, texte.size())));
    if (noms.empty()) return declare;

    // The uses: «nom[i, j]» becomes «nom[i][j]», «nom.GetLength(0)» the number of rows and
    // «nom.GetLength(1)» the length of the first row.
    const std::string_view t = declare;
    return reecrire_le_code(
        t,
        [&](std::size_t pos, char32_t c) {
            if (!est_lettre_ou_souligne(c) || precede_d_un_nom(t, pos)) return false;
            const std::size_t fin = lire_tant_que(t, pos, est_caractere_identifiant);
            return noms.contains(t.substr(pos, fin - pos));
        },
        [&](std::size_t pos, std::string& sortie) {
            const std::size_t fin = lire_tant_que(t, pos, est_caractere_identifiant);
            sortie.append(t.substr(pos, fin - pos));
            for (const auto [appel, remplacement] : {std::pair{".GetLength(0)", ".length"}, std::pair{".GetLength(1)", "[0].length"}}) {
                if (t.substr(fin).starts_with(appel)) {
                    sortie += remplacement;
                    return fin + std::string_view(appel).size();
                }
            }
            if (fin < t.size() && t[fin] == '[') {
                if (const auto ferme = fermant_avec_chaines(t, fin + 1, '[', ']')) {
                    const auto indices = split_top_level_commas(t.substr(fin + 1, *ferme - fin - 1));
                    if (indices.size() == 2) {
                        sortie += fmt::format("[{}][{}]", rogner(indices[0]), rogner(indices[1]));
                        return *ferme + 1;
                    }
                }
            }
            return fin;
        });
}

}  // namespace speedrun::transpiler
