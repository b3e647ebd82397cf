#include "features/speedrun/engine/transpiler/balayage.hpp"

#include "features/speedrun/engine/transpiler/budget.hpp"
#include "features/speedrun/engine/transpiler/lecture.hpp"
#include "features/speedrun/engine/transpiler/lexique.hpp"
#include "features/speedrun/engine/transpiler/texte_reecrit.hpp"

namespace speedrun::transpiler {
namespace {

int variation_profondeur(char c) {
    if (c == '(' || c == '[' || c == '{') return 1;
    if (c == ')' || c == ']' || c == '}') return -1;
    return 0;
}

std::optional<std::size_t> fermant(std::string_view texte, std::size_t debut, char ouvrant, char fermant,
                                   bool avec_chaines) {
    int profondeur = 1;
    Lexique lexique;
    for (std::size_t i = debut; i < texte.size(); ++i) {
        if (avec_chaines && !lexique.lire(texte[i])) continue;
        if (texte[i] == ouvrant) {
            ++profondeur;
        } else if (texte[i] == fermant && --profondeur == 0) {
            depenser(i - debut);
            return i;
        }
    }
    depenser(texte.size() - std::min(debut, texte.size()));
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> fermant_simple(std::string_view texte, std::size_t debut, char ouvrant, char fermant) {
    return transpiler::fermant(texte, debut, ouvrant, fermant, false);
}

std::optional<std::size_t> fermant_avec_chaines(std::string_view texte, std::size_t debut, char ouvrant,
                                                char fermant) {
    return transpiler::fermant(texte, debut, ouvrant, fermant, true);
}

std::string strip_generic_args(std::string_view texte, std::string_view nom) {
    return a_chaque(texte, nom, [&](std::size_t pos, std::string& sortie) {
        sortie.append(nom);
        const std::size_t apres = pos + nom.size();
        if (apres >= texte.size() || texte[apres] != '<') return apres;
        // An unclosed list drops the rest of the text.
        const auto fin = fermant_simple(texte, apres + 1, '<', '>');
        return fin ? *fin + 1 : texte.size();
    });
}

std::string reecrire_appels(std::string_view texte, std::string_view mot,
                            const std::function<std::string(std::string_view)>& reecrire) {
    return reecrire_occurrences(texte, mot, [&](std::string_view reste) -> Decision {
        if (reste.size() == mot.size()) return Arreter{};
        const auto fermant = fermant_simple(reste, mot.size(), '(', ')');
        if (!fermant) return Arreter{};
        return Remplacer{*fermant + 1, reecrire(reste.substr(mot.size(), *fermant - mot.size()))};
    });
}

std::string unwrap_call(std::string_view texte, std::string_view prefixe) {
    return reecrire_appels(texte, prefixe, [](std::string_view interieur) { return std::string(interieur); });
}

std::string strip_line_comments(std::string_view texte) {
    std::string sortie;
    sortie.reserve(texte.size());
    std::size_t i = 0;
    while (i < texte.size()) {
        const std::size_t fin = fin_litteral(texte, i);
        if (fin == i) {
            sortie += texte[i++];
            continue;
        }
        // A "//" comment goes, up to its line feed; literals and "/*" comments stay.
        if (!texte.substr(i).starts_with("//")) sortie.append(texte.substr(i, fin - i));
        i = fin;
    }
    return sortie;
}

Virgule find_top_level_comma(std::string_view texte) {
    int profondeur = 0;
    for (std::size_t i = 0; i < texte.size(); ++i) {
        if (texte[i] == ',' && profondeur == 0) return {true, i};
        profondeur += variation_profondeur(texte[i]);
    }
    return {false, texte.size()};
}

std::optional<std::size_t> find_assignment(std::string_view texte) {
    int profondeur = 0;
    Lexique lexique;
    for (std::size_t i = 0; i < texte.size(); ++i) {
        if (!lexique.lire(texte[i])) continue;
        if (texte[i] != '=' || profondeur != 0) {
            profondeur += variation_profondeur(texte[i]);
            continue;
        }
        const char suivant = i + 1 < texte.size() ? texte[i + 1] : '\0';
        if (suivant == '>' || suivant == '=') {
            ++i;
            continue;
        }
        const char precedent = i > 0 ? texte[i - 1] : '\0';
        if (std::string_view("!*+-/<=>").find(precedent) != std::string_view::npos) continue;
        return i;
    }
    return std::nullopt;
}

std::vector<std::string_view> split_top_level_commas(std::string_view texte) {
    std::vector<std::string_view> morceaux;
    int profondeur = 0;
    Lexique lexique;
    std::size_t debut = 0;
    for (std::size_t i = 0; i < texte.size(); ++i) {
        if (!lexique.lire(texte[i])) continue;
        if (texte[i] == ',' && profondeur == 0) {
            morceaux.push_back(texte.substr(debut, i - debut));
            debut = i + 1;
        } else {
            profondeur += variation_profondeur(texte[i]);
        }
    }
    morceaux.push_back(texte.substr(debut));
    return morceaux;
}

std::optional<std::size_t> fin_instruction(std::string_view texte, std::size_t depuis) {
    int parentheses = 0;
    int accolades = 0;
    for (std::size_t i = depuis; i < texte.size(); ++i) {
        switch (texte[i]) {
            case '(': ++parentheses; break;
            case ')': parentheses = std::max(0, parentheses - 1); break;
            case '{': ++accolades; break;
            case '}': accolades = std::max(0, accolades - 1); break;
            case ';':
                if (parentheses == 0 && accolades == 0) {
                    depenser(i - depuis);
                    return i;
                }
                break;
            default: break;
        }
    }
    depenser(texte.size() - std::min(depuis, texte.size()));
    return std::nullopt;
}

void close_statement_block(std::string& texte, std::size_t depuis) {
    if (const auto fin = fin_instruction(texte, depuis)) texte.insert(*fin + 1, 1, '}');
}

}  // namespace speedrun::transpiler
