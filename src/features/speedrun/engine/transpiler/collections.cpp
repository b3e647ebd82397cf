// Typed memory watchers, dictionaries, lists, sets, tuples and fixed-size arrays.

#include <array>

#include <fmt/format.h>

#include "features/speedrun/engine/transpiler/balayage.hpp"
#include "features/speedrun/engine/transpiler/budget.hpp"
#include "features/speedrun/engine/transpiler/lecture.hpp"
#include "features/speedrun/engine/transpiler/lexique.hpp"
#include "features/speedrun/engine/transpiler/passes.hpp"
#include "features/speedrun/engine/transpiler/remplacements.hpp"
#include "features/speedrun/engine/transpiler/texte_reecrit.hpp"
#include "lib/caracteres/caracteres.hpp"

namespace speedrun::transpiler {
namespace {

using caracteres::rogner;
using caracteres::sauter_espaces_ascii;
using caracteres::sauter_espaces_unicode;

template <std::size_t N>
bool parmi(const std::array<std::string_view, N>& noms, std::string_view nom) {
    for (const auto n : noms) {
        if (n == nom) return true;
    }
    return false;
}

constexpr std::array<std::string_view, 11> types_surveilles = {
    "int", "uint", "long", "ulong", "float", "double", "byte", "sbyte", "short", "ushort", "bool"};

constexpr std::array<std::string_view, 13> types_tableaux = {
    "short", "sbyte", "float", "string", "ushort", "double", "object", "byte", "long", "uint", "bool", "char", "int"};

// After the generic list that follows `mot` at the front of `reste`: the offset just past its ">", or the
// text's end when the list never closes.
std::size_t apres_generiques(std::string_view reste, std::size_t mot) {
    const auto fin = fermant_simple(reste, mot, '<', '>');
    return fin ? *fin + 1 : reste.size();
}

// The "{" of a collection initialiser that follows a generic list ending at `apres`, with or without "()"
// between them; the text's length when none follows. Only what directly follows counts: a "()" or a "{"
// further on belongs to other code.
std::size_t accolade_initialiseur(std::string_view reste, std::size_t apres) {
    std::size_t i = sauter_espaces_ascii(reste, apres);
    if (reste.substr(i).starts_with("()")) i = sauter_espaces_ascii(reste, i + 2);
    return i < reste.size() && reste[i] == '{' ? i : reste.size();
}

// «new MemoryWatcher<int>(args)» at `pos`: the rewrite and the offset after it.
std::optional<std::pair<std::string, std::size_t>> surveillant(std::string_view texte, std::size_t pos) {
    constexpr std::string_view tete = "new MemoryWatcher<";
    const auto chevron = fermant_simple(texte, pos + tete.size(), '<', '>');
    if (!chevron) return std::nullopt;
    const auto type = rogner(texte.substr(pos + tete.size(), *chevron - pos - tete.size()));
    if (!parmi(types_surveilles, type)) return std::nullopt;
    const std::size_t ouvrant = sauter_espaces_unicode(texte, *chevron + 1);
    if (ouvrant >= texte.size() || texte[ouvrant] != '(') return std::nullopt;
    const auto fermant = fermant_avec_chaines(texte, ouvrant + 1, '(', ')');
    if (!fermant) return std::nullopt;
    const auto arguments = rogner(texte.substr(ouvrant + 1, *fermant - ouvrant - 1));
    return std::pair{fmt::format("new MemoryWatcher({}, '{}')", arguments, type), *fermant + 1};
}

// A dictionary entry's key or value as code: its comments go («"b" // note» would swallow the call's ")").
std::string partie_entree(std::string_view texte) { return std::string(rogner(strip_line_comments(rogner(texte)))); }

// The «{ k, v }» entries of a dictionary body, as "m.set(k, v)" calls. Literals and comments are skipped
// whole: a brace or a comma in «"a}"» or in «// it's {odd}» is no entry's.
std::vector<std::string> entrees_dictionnaire(std::string_view corps) {
    std::vector<std::string> entrees;
    int crochets = 0;
    int accolades = 0;
    std::size_t debut = 0;
    std::size_t i = 0;
    while (i < corps.size()) {
        if (const std::size_t fin = fin_litteral(corps, i); fin != i) {
            depenser(fin - i);
            i = fin;
            continue;
        }
        const char c = corps[i];
        if (c == '[') {
            ++crochets;
        } else if (c == ']') {
            crochets = std::max(0, crochets - 1);
        } else if (c == '{') {
            if (accolades == 0 && crochets == 0) debut = i + 1;
            ++accolades;
        } else if (c == '}' && accolades == 1 && crochets == 0) {
            const auto morceaux = split_top_level_commas(corps.substr(debut, i - debut));
            if (morceaux.size() >= 2) {
                const std::size_t apres_cle = debut + morceaux.front().size() + 1;
                entrees.push_back(fmt::format("m.set({}, {})", partie_entree(morceaux.front()),
                                              partie_entree(corps.substr(apres_cle, i - apres_cle))));
            }
            accolades = 0;
            crochets = 0;
        } else if (c == '}') {
            accolades = std::max(0, accolades - 1);
        }
        ++i;
    }
    return entrees;
}

}  // namespace

std::string transpile_memory_watchers(std::string_view texte) {
    constexpr std::string_view tete = "new MemoryWatcher<";
    const CarteCode carte(texte);
    return a_chaque(texte, tete, [&](std::size_t pos, std::string& sortie) {
        auto reecrit = carte.code(pos) ? surveillant(texte, pos) : std::nullopt;
        if (!reecrit) {
            sortie.append("new MemoryWatcher");
            return pos + tete.size() - 1;
        }
        sortie.append(reecrit->first);
        return reecrit->second;
    });
}

std::string transpile_dictionary_initializers(std::string_view texte) {
    constexpr std::string_view tete = "new Dictionary<";
    return reecrire_occurrences(texte, tete, [&](std::string_view reste) -> Decision {
        const std::size_t i = accolade_initialiseur(reste, apres_generiques(reste, tete.size()));
        if (i >= reste.size()) return Remplacer{4, "__DICTSKIP__"};
        const std::size_t fin = fermant_avec_chaines(reste, i + 1, '{', '}').value_or(reste.size());
        const auto entrees = entrees_dictionnaire(transpile_list_initializer(reste.substr(i + 1, fin - i - 1)));
        if (entrees.empty()) return Remplacer{std::min(fin + 1, reste.size()), "new Map()"};
        return Remplacer{std::min(fin + 1, reste.size()),
                         fmt::format("(() => {{ var m = new Map(); {}; return m; }})()", fmt::join(entrees, "; "))};
    });
}

std::string transpile_list_initializer(std::string_view texte) {
    constexpr std::string_view tete = "new List<";
    const auto resultat = reecrire_occurrences(texte, tete, [&](std::string_view reste) -> Decision {
        const std::size_t accolade = accolade_initialiseur(reste, apres_generiques(reste, tete.size()));
        if (accolade >= reste.size()) return Remplacer{4, "__LISTSKIP__"};
        const std::size_t fin = fermant_avec_chaines(reste, accolade + 1, '{', '}').value_or(reste.size());
        const auto contenu = rogner(reste.substr(accolade + 1, fin - accolade - 1));
        // A trailing line comment would swallow the closing bracket.
        const bool commentaire = contenu.find("//") != std::string_view::npos;
        return Remplacer{std::min(fin + 1, reste.size()), fmt::format("[{}{}]", contenu, commentaire ? "\n" : "")};
    });
    return remplacer_tout(resultat, "__LISTSKIP__", "new ");
}

std::string transpile_hashset_initializers(std::string_view texte) {
    constexpr std::string_view tete = "new HashSet<";
    return reecrire_occurrences(texte, tete, [&](std::string_view reste) -> Decision {
        const std::size_t accolade = accolade_initialiseur(reste, apres_generiques(reste, tete.size()));
        if (accolade >= reste.size()) return Passer{};
        const std::size_t fin = fermant_simple(reste, accolade + 1, '{', '}').value_or(reste.size());
        const auto contenu = rogner(reste.substr(accolade + 1, fin - accolade - 1));
        return Remplacer{std::min(fin + 1, reste.size()),
                         contenu.empty() ? std::string("new Set()") : fmt::format("new Set([{}])", contenu)};
    });
}

std::string transpile_tuples(std::string_view texte) {
    constexpr std::string_view tete = "new Tuple<";
    return reecrire_occurrences(texte, tete, [&](std::string_view reste) -> Decision {
        const std::size_t apres = apres_generiques(reste, tete.size());
        const auto ouvrant = reste.find('(', apres);
        depenser(ouvrant == std::string_view::npos ? reste.size() - apres : ouvrant - apres);
        if (ouvrant == std::string_view::npos) return Arreter{};
        const std::size_t fin = fermant_simple(reste, ouvrant + 1, '(', ')').value_or(reste.size());
        return Remplacer{std::min(fin + 1, reste.size()),
                         fmt::format("[{}]", reste.substr(ouvrant + 1, fin - ouvrant - 1))};
    });
}

std::string transpile_array_allocations(std::string_view texte) {
    const CarteCode carte(texte);
    return a_chaque(texte, "new ", [&](std::size_t pos, std::string& sortie) {
        if (!carte.code(pos)) {
            sortie += 'n';
            return pos + 1;
        }
        const std::size_t debut_nom = sauter_espaces_unicode(texte, pos + 4);
        const std::size_t fin_nom = lire_tant_que(texte, debut_nom, est_caractere_identifiant);
        std::optional<std::size_t> fermant;
        if (parmi(types_tableaux, texte.substr(debut_nom, fin_nom - debut_nom)) && fin_nom + 1 < texte.size() &&
            texte[fin_nom] == '[') {
            fermant = fermant_avec_chaines(texte, fin_nom + 1, '[', ']');
        }
        const auto taille = fermant ? rogner(texte.substr(fin_nom + 1, *fermant - fin_nom - 1)) : std::string_view();
        if (taille.empty()) {
            sortie += 'n';
            return pos + 1;
        }
        sortie.append(fmt::format("new Array({})", taille));
        return *fermant + 1;
    });
}

}  // namespace speedrun::transpiler
