// Object, collection and array initialisers: «new Foo { A = 1 }», «new Queue(5) { a, b }»,
// «new int[] { 1, 2 }». JavaScript has no such syntax; each becomes an expression that builds the value.

#include <fmt/format.h>

#include "features/speedrun/engine/transpiler/balayage.hpp"
#include "features/speedrun/engine/transpiler/budget.hpp"
#include "features/speedrun/engine/transpiler/lexique.hpp"
#include "features/speedrun/engine/transpiler/passes.hpp"
#include "features/speedrun/engine/transpiler/signalements.hpp"
#include "features/speedrun/engine/transpiler/texte_reecrit.hpp"
#include "lib/caracteres/caracteres.hpp"

namespace speedrun::transpiler {
namespace {

using caracteres::rogner;

constexpr std::size_t iterations_max = 1000;

// Types the specialised collection passes rewrite later.
bool type_specialise(std::string_view type) {
    for (auto mot : {"Dictionary", "List<", "HashSet", "ExpandoObject", "Tuple"}) {
        if (type.find(mot) != std::string_view::npos) return true;
    }
    return false;
}

// The items of a collection or array initialiser, each trimmed and freed of its line comments.
std::vector<std::string> elements(std::string_view interieur) {
    std::vector<std::string> items;
    for (const auto morceau : split_top_level_commas(interieur)) {
        const auto sans_commentaire = strip_line_comments(rogner(morceau));
        const auto item = rogner(sans_commentaire);
        if (!item.empty()) items.emplace_back(item);
    }
    return items;
}

std::string initialiseur(std::string_view type, std::string_view arguments, std::string_view interieur) {
    if (type.ends_with("[]")) return fmt::format("[{}]", fmt::join(elements(interieur), ", "));
    std::vector<std::string> instructions;
    const bool objet = find_assignment(interieur).has_value();
    if (objet) {
        for (const auto morceau : split_top_level_commas(interieur)) {
            const auto sans_commentaire = strip_line_comments(rogner(morceau));
            const auto piece = rogner(sans_commentaire);
            const auto egal = piece.empty() ? std::nullopt : find_assignment(piece);
            if (!egal) continue;
            instructions.push_back(
                fmt::format("__o.{} = {}", rogner(piece.substr(0, *egal)), rogner(piece.substr(*egal + 1))));
        }
    } else {
        for (const auto& item : elements(interieur)) instructions.push_back(fmt::format("__l.Add({})", item));
    }
    if (instructions.empty()) return fmt::format("new {}({})", type, arguments);
    const std::string_view variable = objet ? "__o" : "__l";
    return fmt::format("(() => {{ var {0} = new {1}({2}); {3}; return {0}; }})()", variable, type, arguments,
                       fmt::join(instructions, "; "));
}

// The line that holds the cursor has a "//" before it: the "new " sits in a comment (or after a "//"
// inside a string literal) and is left alone.
bool apres_commentaire(const TexteReecrit& t) {
    const auto passe = t.passe();
    const auto saut = passe.rfind('\n');
    const std::size_t debut_ligne = saut == std::string_view::npos ? 0 : saut + 1;
    depenser(passe.size() - debut_ligne);
    return passe.find("//", debut_ligne) != std::string_view::npos;
}

// From `pos`, past ASCII blanks and the comments between them: a note may stand between a constructor's
// arguments and its initialiser.
std::size_t sauter_blancs_et_commentaires(std::string_view texte, std::size_t pos) {
    while (true) {
        pos = caracteres::sauter_espaces_ascii(texte, pos);
        const bool commentaire = texte.substr(pos).starts_with("//") || texte.substr(pos).starts_with("/*");
        if (!commentaire) return pos;
        const auto fin = fin_litteral(texte, pos);
        depenser(fin - pos);
        pos = fin;
    }
}

// The rewrite of the initialiser that starts with the "new " at the front of `reste`, with the length it
// replaces; nothing when the occurrence is declined.
std::optional<std::pair<std::string, std::size_t>> reecrire(std::string_view reste) {
    const auto ouvrant = reste.find_first_of("({", 4);
    depenser(ouvrant == std::string_view::npos ? reste.size() : ouvrant);
    if (ouvrant == std::string_view::npos) return std::nullopt;
    const auto type = rogner(reste.substr(4, ouvrant - 4));
    // An allocation ends at its own statement: «new byte[0];» is followed by other code, whose
    // parentheses and block are not its constructor and initialiser.
    if (type.empty() || type_specialise(type) || type.find_first_of(";)}") != std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view arguments;
    std::size_t accolade = ouvrant;
    if (reste[ouvrant] == '(') {
        const auto fermant = fermant_simple(reste, ouvrant + 1, '(', ')');
        if (!fermant) return std::nullopt;
        arguments = reste.substr(ouvrant + 1, *fermant - ouvrant - 1);
        accolade = sauter_blancs_et_commentaires(reste, *fermant + 1);
        if (accolade >= reste.size() || reste[accolade] != '{') return std::nullopt;
    }
    const auto fin = fermant_avec_chaines(reste, accolade + 1, '{', '}');
    if (!fin) return std::nullopt;
    const auto interieur = rogner(reste.substr(accolade + 1, *fin - accolade - 1));
    return std::pair{initialiseur(type, arguments, interieur), *fin + 1};
}

}  // namespace

std::string transpile_object_initializer(std::string_view texte) {
    TexteReecrit t(texte);
    std::size_t iterations = 0;
    while (true) {
        if (++iterations > iterations_max) {
            signaler("[ASL Transpiler] transpile_object_initializer: limite d'itérations atteinte, abort");
            break;
        }
        const auto pos = t.chercher("new ");
        if (pos == std::string_view::npos) break;
        t.avancer(pos);
        auto reecriture = !t.au_code() || apres_commentaire(t) ? std::nullopt : reecrire(t.reste());
        if (reecriture) {
            t.remplacer(reecriture->second, std::move(reecriture->first));
        } else {
            // Marked so that the search passes it; the marker becomes "new " again after this pass.
            t.remplacer(4, "__SKIP__");
        }
        t.reculer(3);
    }
    return t.texte();
}

}  // namespace speedrun::transpiler
