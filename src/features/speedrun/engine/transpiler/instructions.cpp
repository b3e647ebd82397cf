// Statements and expressions whose shape differs in JavaScript: foreach, using, event subscriptions,
// verbatim strings, default(…), nameof(…), IntPtr.Add and the Second property of dates.

#include <array>

#include <fmt/format.h>

#include "features/speedrun/engine/transpiler/balayage.hpp"
#include "features/speedrun/engine/transpiler/budget.hpp"
#include "features/speedrun/engine/transpiler/lecture.hpp"
#include "features/speedrun/engine/transpiler/lexique.hpp"
#include "features/speedrun/engine/transpiler/passes.hpp"
#include "features/speedrun/engine/transpiler/texte_reecrit.hpp"
#include "lib/caracteres/caracteres.hpp"

namespace speedrun::transpiler {
namespace {

using caracteres::rogner;
using caracteres::sauter_espaces_unicode;

// The loop variable of a foreach declaration: its last word ("x" when it has none). A KeyValuePair
// declared with let or var gets "__kv", the name the member renames after this pass use.
std::string variable_boucle(std::string_view declaration) {
    std::string_view dernier;
    std::size_t i = 0;
    while (i < declaration.size()) {
        i = sauter_espaces_unicode(declaration, i);
        const std::size_t debut = i;
        i = lire_tant_que(declaration, i, [](char32_t c) { return !caracteres::est_espace_unicode(c); });
        if (i > debut) dernier = declaration.substr(debut, i - debut);
    }
    if (dernier.empty()) return "x";
    if (declaration.find("KeyValuePair") != std::string_view::npos && (dernier == "let" || dernier == "var")) {
        return "__kv";
    }
    return std::string(dernier);
}

std::string tete_foreach(std::string_view variable, std::string_view collection) {
    // The prelude decides by the collection, not by its elements: a list or a set walks its elements
    // (a list of arrays included), a dictionary its Key/Value pairs.
    return fmt::format("for (const __{0} of __elements_parcourus({1})) {{ var {0} = __{0};", variable, collection);
}

// Names of the timer, form and event-log events that scripts subscribe to.
constexpr std::array<std::string_view, 10> evenements = {
    "OnStart", "OnSplit", "OnReset", "OnSkipSplit", "OnUndoSplit", "OnPause", "OnResume", "OnUndoAllPauses",
    "EntryWritten", "Click"};

// The right-hand side of "+=" / "-=" (up to the end of its statement) is a handler when it is a lambda,
// an anonymous method or a wrapped delegate («new EventHandler(OnSplit)»).
bool est_gestionnaire(std::string_view droite) {
    droite = caracteres::rogner_debut(droite);
    if (droite.starts_with("delegate") || droite.starts_with("async ")) return true;
    if (droite.starts_with("new ")) {
        const auto type = droite.substr(0, droite.find_first_of("(;\n"));
        if (type.find("Handler") != std::string_view::npos) return true;
    }
    int profondeur = 0;
    for (std::size_t i = 0; i + 1 < droite.size(); ++i) {
        const char c = droite[i];
        if (c == '(' || c == '[' || c == '{') ++profondeur;
        else if (c == ')' || c == ']' || c == '}') --profondeur;
        if (profondeur <= 0 && ((c == '=' && droite[i + 1] == '>') || c == ';')) {
            depenser(i);
            return c == '=';
        }
    }
    depenser(droite.size());
    return false;
}

// The member written just before " += ": the last name of «timer.OnStart».
bool gauche_est_evenement(std::string_view sortie) {
    std::size_t debut = sortie.size();
    while (debut > 0) {
        const char c = sortie[debut - 1];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) break;
        --debut;
    }
    const auto nom = sortie.substr(debut);
    for (const auto e : evenements) {
        if (nom == e) return true;
    }
    return false;
}

}  // namespace

std::string transpile_foreach(std::string_view texte) {
    return reecrire_occurrences(texte, "foreach", [](std::string_view reste) -> Decision {
        const auto ouvrant = reste.find('(', 7);
        depenser(ouvrant == std::string_view::npos ? reste.size() : ouvrant);
        if (ouvrant == std::string_view::npos) return Arreter{};
        const std::size_t fin_tete = fermant_simple(reste, ouvrant + 1, '(', ')').value_or(reste.size());
        const auto entete = reste.substr(ouvrant + 1, fin_tete - ouvrant - 1);
        const auto dans = entete.find(" in ");
        if (dans == std::string_view::npos) return Arreter{};
        const std::string tete =
            tete_foreach(variable_boucle(rogner(entete.substr(0, dans))), rogner(entete.substr(dans + 4)));
        const std::size_t apres = std::min(fin_tete + 1, reste.size());
        const std::size_t corps = sauter_espaces_unicode(reste, apres);
        if (corps < reste.size() && reste[corps] == '{') return Remplacer{corps + 1, tete};
        // A single statement: the loop closes after its ";".
        const auto point_virgule = fin_instruction(reste, apres);
        if (!point_virgule) return Remplacer{apres, tete};
        return Remplacer{*point_virgule + 1,
                         fmt::format("{}{}}}", tete, reste.substr(apres, *point_virgule + 1 - apres))};
    });
}

std::string transpile_verbatim_strings(std::string_view texte) {
    return a_chaque(texte, "@\"", [&](std::size_t pos, std::string& sortie) {
        sortie += '"';
        std::size_t i = pos + 2;
        while (i < texte.size()) {
            const char c = texte[i];
            if (c == '"' && i + 1 < texte.size() && texte[i + 1] == '"') {
                sortie += "\\\"";
                i += 2;
                continue;
            }
            ++i;
            if (c == '"') {
                sortie += '"';
                break;
            }
            if (c == '\n') sortie += "\\n";
            else if (c == '\\') sortie += "\\\\";
            else if (c != '\r') sortie += c;
        }
        return i;
    });
}

std::string transpile_date_seconds(std::string_view texte) {
    // Right-to-left and left-to-right give the same result: occurrences cannot overlap, and the test
    // looks only at the character after one, which a rewrite to its right keeps as ".".
    constexpr std::string_view mot = ".Second";
    return a_chaque(texte, mot, [&](std::size_t pos, std::string& sortie) {
        sortie.append(est_caractere_identifiant(caractere(texte, pos + mot.size())) ? mot : ".getSeconds()");
        return pos + mot.size();
    });
}

std::string transpile_intptr_add(std::string_view texte) {
    return reecrire_appels(texte, "IntPtr.Add(", [](std::string_view arguments) {
        const auto virgule = find_top_level_comma(arguments);
        if (!virgule.trouvee) return fmt::format("({})", arguments);
        return fmt::format("({} + {})", rogner(arguments.substr(0, virgule.pos)),
                           rogner(arguments.substr(virgule.pos + 1)));
    });
}

std::string transpile_default_values(std::string_view texte) {
    return reecrire_appels(texte, "default(", [](std::string_view) { return std::string("null"); });
}

std::string transpile_nameof(std::string_view texte) {
    return reecrire_appels(texte, "nameof(",
                           [](std::string_view argument) { return fmt::format("\"{}\"", rogner(argument)); });
}

std::string transpile_using(std::string_view texte) {
    // Usings are rare and the two spellings compete (the first "using(" anywhere goes before any
    // "using ("), so this loop simply searches the whole text again after each rewrite.
    std::string t(texte);
    while (true) {
        const CarteCode carte(t);
        const auto dans_le_code = [&](std::string_view motif) {
            auto p = t.find(motif);
            while (p != std::string::npos && !carte.code(p)) p = t.find(motif, p + 1);
            return p;
        };
        auto pos = dans_le_code("using(");
        if (pos == std::string::npos) pos = dans_le_code("using (");
        depenser(t.size());
        if (pos == std::string::npos) break;
        const auto ouvrant = t.find('(', pos);
        const auto fermant = fermant_simple(t, ouvrant + 1, '(', ')');
        const std::size_t fin = fermant ? *fermant : t.size();
        const auto ressource = rogner(std::string_view(t).substr(ouvrant + 1, fin - ouvrant - 1));
        std::string resultat;
        if (ressource.starts_with("var ")) {
            resultat = fmt::format("let {};", ressource.substr(4));
        } else {
            const auto r = caracteres::rogner_debut(ressource);
            const auto espace = r.find(' ');
            const auto suite = espace == std::string_view::npos ? std::string_view() : caracteres::rogner_debut(r.substr(espace + 1));
            const auto egal = suite.find('=');
            if (espace != std::string_view::npos && egal != std::string_view::npos) {
                const auto nom = rogner(suite.substr(0, egal));
                const bool nom_simple = !nom.empty() && lire_tant_que(nom, 0, est_caractere_identifiant) == nom.size();
                if (nom_simple) resultat = fmt::format("let {} = {};", nom, rogner(suite.substr(egal + 1)));
            }
        }
        t.replace(pos, std::min(fin + 1, t.size()) - pos, resultat);
    }
    return t;
}

std::string transpile_event_handlers(std::string_view texte) {
    const CarteCode carte(texte);
    std::string sortie;
    sortie.reserve(texte.size());
    std::size_t i = 0;
    while (i < texte.size()) {
        const auto pos = texte.find_first_of("+-", i);
        if (pos == std::string_view::npos) break;
        const bool operateur = carte.code(pos) && pos > 0 && texte[pos - 1] == ' ' && pos + 2 < texte.size() &&
                               texte[pos + 1] == '=' && texte[pos + 2] == ' ' && pos + 3 < texte.size();
        sortie.append(texte.substr(i, pos - i));
        i = pos;
        if (!operateur) {
            sortie += texte[i++];
            continue;
        }
        const char premier = texte[pos + 3];
        const bool litteral = premier == '"' || premier == '\'' || (premier >= '0' && premier <= '9');
        // Only a subscription to an event is rewritten; "vars.total += current.delta" stays arithmetic.
        std::string_view deja(sortie);
        deja.remove_suffix(1);  // the space before the operator
        const bool abonnement = !litteral && (gauche_est_evenement(deja) || est_gestionnaire(texte.substr(pos + 3)));
        if (!abonnement) {
            sortie.append(texte.substr(pos, 3));
            i = pos + 3;
            continue;
        }
        sortie.pop_back();
        sortie.append(texte[pos] == '+' ? ".__subscribe(" : ".__unsubscribe(");
        i = pos + 3;
        int parentheses = 1;
        int accolades = 0;
        bool ferme = false;
        while (i < texte.size()) {
            const char c = texte[i++];
            if (c == '(') ++parentheses;
            else if (c == ')') parentheses = std::max(0, parentheses - 1);
            else if (c == '{') ++accolades;
            else if (c == '}') accolades = std::max(0, accolades - 1);
            else if (c == ';' && parentheses == 1 && accolades == 0) {
                sortie.append(");");
                ferme = true;
                break;
            }
            sortie += c;
        }
        if (!ferme && parentheses > 0) sortie += ')';
    }
    sortie.append(texte.substr(std::min(i, texte.size())));
    return sortie;
}

}  // namespace speedrun::transpiler
