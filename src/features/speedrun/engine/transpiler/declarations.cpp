// Declarations, casts and type syntax: what JavaScript has no use for or cannot parse.

#include <array>

#include "features/speedrun/engine/transpiler/balayage.hpp"
#include "features/speedrun/engine/transpiler/lecture.hpp"
#include "features/speedrun/engine/transpiler/lexique.hpp"
#include "features/speedrun/engine/transpiler/passes.hpp"
#include "features/speedrun/engine/transpiler/remplacements.hpp"

namespace speedrun::transpiler {
namespace {

using caracteres::sauter_espaces_unicode;

bool commence_par(std::string_view texte, std::size_t pos, std::string_view mot) {
    return texte.substr(pos).starts_with(mot);
}

// The ")" that closes a cast after its generic arguments end at `fin` (their ">"): blanks may stand
// between them, as in «(Func<int, Tuple<int, int>> )».
std::optional<std::size_t> fin_cast(std::string_view texte, std::optional<std::size_t> fin) {
    if (!fin) return std::nullopt;
    const std::size_t fermant = sauter_espaces_unicode(texte, *fin + 1);
    if (fermant < texte.size() && texte[fermant] == ')') return fermant;
    return std::nullopt;
}

// After "(": a generic type name closed by ")", as in "(Func<int, bool>)" or "(List<int>)"; the
// position of that ")" when it is one.
std::optional<std::size_t> cast_generique(std::string_view texte, std::size_t ouvrant) {
    if (commence_par(texte, ouvrant, "(Func<") || commence_par(texte, ouvrant, "(Action<")) {
        const std::size_t chevron = texte.find('<', ouvrant);
        return fin_cast(texte, fermant_simple(texte, chevron + 1, '<', '>'));
    }
    std::size_t i = sauter_espaces_unicode(texte, ouvrant + 1);
    if (!est_lettre_ou_souligne(caractere(texte, i))) return std::nullopt;
    i = lire_tant_que(texte, i, est_caractere_nom_pointe);
    if (i + 1 >= texte.size() || texte[i] != '<') return std::nullopt;
    return fin_cast(texte, fermant_simple(texte, i + 1, '<', '>'));
}

// What passes 4 and 5 leave when a type and a variable name are not followed by "=": a declaration
// without a value ("Foo x;", "byte[] a, b;") becomes a plain one; anything else (a local function's
// head, say) stays as written, since no rewrite here would make it valid.
std::size_t fin_declaration(std::string_view texte, std::size_t apres_type, std::string& sortie,
                            std::size_t debut_type) {
    std::size_t i = sauter_espaces_unicode(texte, apres_type);
    if (!est_lettre_ou_souligne(caractere(texte, i))) return std::string_view::npos;
    const std::size_t debut_nom = i;
    i = lire_tant_que(texte, i, est_caractere_identifiant);
    const auto nom = texte.substr(debut_nom, i - debut_nom);
    i = sauter_espaces_unicode(texte, i);
    const char suivant = i < texte.size() ? texte[i] : '\0';
    if (suivant == '=' || suivant == ';' || suivant == ',') {
        sortie.append("let ").append(nom);
        return i;
    }
    sortie.append(texte.substr(debut_type, i - debut_type));
    return i;
}

// The walk that passes 4 and 5 share: at each `candidat` character in code (not in a literal or comment)
// that starts a statement, a dotted name is read; `queue_type` says where its type syntax (generic
// arguments or "[]", then blanks) ends, or nothing when the name is no type. A type followed by a
// variable name is a declaration.
template <class Candidat, class QueueType>
std::string declarer_variables(std::string_view texte, Candidat candidat, QueueType queue_type) {
    const auto debut = [&](std::size_t pos, char32_t c) { return candidat(c) && debut_instruction(texte, pos); };
    return reecrire_le_code(texte, debut, [&](std::size_t pos, std::string& sortie) {
        const std::size_t fin_nom = lire_tant_que(texte, pos, est_caractere_nom_pointe);
        if (fin_nom >= texte.size()) {
            sortie.append(texte.substr(pos));
            return texte.size();
        }
        const auto apres = queue_type(texte, fin_nom);
        const std::size_t suite = apres ? fin_declaration(texte, *apres, sortie, pos) : std::string_view::npos;
        if (suite != std::string_view::npos) return suite;
        // Not a declaration: the name stays; what its type syntax took (generic arguments, "[]", blanks)
        // is dropped.
        sortie.append(texte.substr(pos, fin_nom - pos));
        return apres.value_or(fin_nom);
    });
}

}  // namespace

std::string strip_delegate_casts(std::string_view texte) {
    return a_chaque(texte, "(", [&](std::size_t ouvrant, std::string& sortie) {
        std::optional<std::size_t> fin;
        if (commence_par(texte, ouvrant, "(Action)")) fin = ouvrant + 7;
        else if (commence_par(texte, ouvrant, "(EventHandler)")) fin = ouvrant + 13;
        else if (commence_par(texte, ouvrant, "(CheckBox)")) fin = ouvrant + 9;
        else fin = cast_generique(texte, ouvrant);
        if (fin) return sauter_espaces_unicode(texte, *fin + 1);
        sortie += '(';
        return ouvrant + 1;
    });
}

std::string declare_typed_variables(std::string_view texte) {
    constexpr std::array<std::string_view, 17> types = {"int",   "uint",   "long",   "ulong",   "float", "double",
                                                        "byte",  "sbyte",  "short",  "ushort",  "bool",  "string",
                                                        "char",  "object", "dynamic", "decimal", "var"};
    std::string sortie(texte);
    for (const auto type : types) {
        const std::string mot = std::string(type) + " ";
        sortie = remplacer_tout(sortie, " " + mot, " let ");
        sortie = remplacer_tout(sortie, "\t" + mot, "\tlet ");
        sortie = remplacer_tout(sortie, "(" + mot, "(let ");
        // A declaration that starts a line (or the block) is a declaration all the same.
        sortie = remplacer_tout(sortie, "\n" + mot, "\nlet ");
        if (sortie.starts_with(mot)) sortie.replace(0, mot.size(), "let ");
    }
    return sortie;
}

std::string declare_class_typed_variables(std::string_view texte) {
    const auto majuscule = [](char32_t c) { return caracteres::est_majuscule(c); };
    return declarer_variables(texte, majuscule, [](std::string_view t, std::size_t fin_nom) -> std::optional<std::size_t> {
        std::size_t apres = fin_nom;
        if (t[apres] == '<') apres = fermant_simple(t, apres + 1, '<', '>').value_or(t.size() - 1) + 1;
        return sauter_espaces_unicode(t, apres);
    });
}

std::string declare_array_variables(std::string_view texte) {
    return declarer_variables(texte, est_lettre_ou_souligne,
                              [](std::string_view t, std::size_t fin_nom) -> std::optional<std::size_t> {
                                  if (!commence_par(t, fin_nom, "[]") || fin_nom + 2 >= t.size()) return std::nullopt;
                                  return sauter_espaces_unicode(t, fin_nom + 2);
                              });
}

std::string strip_as_casts(std::string_view texte) {
    return a_chaque(texte, " as ", [&](std::size_t pos, std::string& sortie) {
        std::size_t j = sauter_espaces_unicode(texte, pos + 4);
        if (pos + 4 >= texte.size() || !est_lettre_ou_souligne(caractere(texte, j))) {
            sortie += ' ';
            return pos + 1;
        }
        j = lire_tant_que(texte, j, est_caractere_nom_pointe);
        if (j < texte.size() && texte[j] == '<') j = fermant_simple(texte, j + 1, '<', '>').value_or(texte.size() - 1) + 1;
        return j;
    });
}

std::string strip_generic_cast_leftovers(std::string_view texte) {
    return a_chaque(texte, "(", [&](std::size_t ouvrant, std::string& sortie) {
        std::size_t j = sauter_espaces_unicode(texte, ouvrant + 1);
        j = sauter_espaces_unicode(texte, lire_tant_que(texte, j, est_caractere_nom_pointe));
        if (j < texte.size() && texte[j] == '>') {
            j = sauter_espaces_unicode(texte, j + 1);
            if (j < texte.size() && texte[j] == ')') return j + 1;
        }
        sortie += '(';
        return ouvrant + 1;
    });
}

std::string fill_empty_parentheses(std::string_view texte) {
    return a_chaque(texte, "()", [&](std::size_t paire, std::string& sortie) {
        const auto dernier = caracteres::lire(sortie, caracteres::debut_precedent(sortie, sortie.size())).valeur;
        const bool appel = !sortie.empty() && (caracteres::est_alphanumerique(dernier) || dernier == ')' ||
                                               dernier == '.' || dernier == ']' || dernier == '_');
        const std::size_t j = sauter_espaces_unicode(texte, paire + 2);
        const bool fleche = j + 1 < texte.size() && texte[j] == '=' && texte[j + 1] == '>';
        sortie.append(fleche || appel ? "()" : "(0)");
        return paire + 2;
    });
}

std::string strip_generic_call_args(std::string_view texte) {
    const auto debut_identifiant = [](char32_t c) { return caracteres::est_lettre(c) || c == '$' || c == '_'; };
    const auto dans_identifiant = [](char32_t c) { return caracteres::est_alphanumerique(c) || c == '$' || c == '_'; };
    std::string sortie;
    sortie.reserve(texte.size());
    std::size_t i = 0;
    while (i < texte.size()) {
        const auto c = caracteres::lire(texte, i);
        if (!debut_identifiant(c.valeur)) {
            sortie.append(texte.substr(i, c.taille));
            i += c.taille;
            continue;
        }
        const std::size_t fin = lire_tant_que(texte, i, dans_identifiant);
        sortie.append(texte.substr(i, fin - i));
        i = fin;
        if (fin + 1 < texte.size() && texte[fin] == '<') {
            const auto ferme = fermant_simple(texte, fin + 1, '<', '>');
            if (ferme && *ferme + 1 < texte.size() && texte[*ferme + 1] == '(') i = *ferme + 1;
        }
    }
    return sortie;
}

std::string strip_named_arguments(std::string_view texte) {
    std::string sortie;
    sortie.reserve(texte.size());
    // The brackets open around the scan: a named argument stands directly inside a parenthesis, whatever
    // braces enclose the call («if (x) { f(a, append: true); }», a lambda's body), never directly inside
    // braces («{ Key: v }») or brackets.
    std::vector<char> ouverts;
    // The scan stands where an argument begins: after "(" or "," and blanks or comments. Only there is
    // «name:» a named argument; elsewhere the ":" is a conditional's («f(a ? b: c)») or a label's.
    bool debut_argument = false;
    std::size_t i = 0;
    while (i < texte.size()) {
        if (const std::size_t fin = fin_litteral(texte, i); fin != i) {
            // A comment keeps the argument's start; a literal is the argument.
            if (texte[i] != '/') debut_argument = false;
            sortie.append(texte.substr(i, fin - i));
            i = fin;
            continue;
        }
        const auto c = caracteres::lire(texte, i);
        const bool dans_parentheses = !ouverts.empty() && ouverts.back() == '(';
        if (debut_argument && dans_parentheses && est_lettre_ou_souligne(c.valeur)) {
            const std::size_t fin = lire_tant_que(texte, i, est_caractere_nom_pointe);
            const std::size_t deux_points = sauter_espaces_unicode(texte, fin);
            const bool nomme = deux_points < texte.size() && texte[deux_points] == ':' &&
                               (deux_points + 1 >= texte.size() || texte[deux_points + 1] != ':');
            if (!nomme) sortie.append(texte.substr(i, fin - i));
            i = nomme ? sauter_espaces_unicode(texte, deux_points + 1) : fin;
            debut_argument = false;
            continue;
        }
        if (c.valeur == '(' || c.valeur == '[' || c.valeur == '{') {
            ouverts.push_back(static_cast<char>(c.valeur));
        } else if ((c.valeur == ')' || c.valeur == ']' || c.valeur == '}') && !ouverts.empty()) {
            ouverts.pop_back();
        }
        if (c.valeur == '(' || c.valeur == ',') debut_argument = true;
        else if (!caracteres::est_espace_unicode(c.valeur)) debut_argument = false;
        sortie.append(texte.substr(i, c.taille));
        i += c.taille;
    }
    return sortie;
}

namespace {

// «string key» or «int[] t» as one parameter of a lambda: its name; a lone name stays; nothing otherwise.
std::optional<std::string> nom_parametre(std::string_view parametre) {
    const auto p = caracteres::rogner(parametre);
    const auto espace = p.find_last_of(" \t\r\n");
    const auto nom = espace == std::string_view::npos ? p : p.substr(espace + 1);
    const auto type = espace == std::string_view::npos ? std::string_view{} : caracteres::rogner(p.substr(0, espace));
    const auto est_nom = [](std::string_view t) {
        return !t.empty() && est_lettre_ou_souligne(caractere(t, 0)) && lire_tant_que(t, 0, est_caractere_identifiant) == t.size();
    };
    if (!est_nom(nom)) return std::nullopt;
    if (!type.empty()) {
        const auto fin_type = lire_tant_que(type, 0, est_caractere_nom_pointe);
        const auto reste = type.substr(fin_type);
        if (fin_type == 0 || !(reste.empty() || reste == "[]" || reste == "?")) return std::nullopt;
    }
    return std::string(nom);
}

}  // namespace

std::string strip_lambda_parameter_types(std::string_view texte) {
    const CarteCode carte(texte);
    std::string sortie;
    sortie.reserve(texte.size());
    std::size_t copie = 0;
    for (auto fleche = texte.find("=>"); fleche != std::string_view::npos; fleche = texte.find("=>", fleche + 2)) {
        if (!carte.code(fleche)) continue;
        std::size_t fermant = fleche;
        while (fermant > copie && (texte[fermant - 1] == ' ' || texte[fermant - 1] == '\t')) --fermant;
        if (fermant == copie || texte[fermant - 1] != ')') continue;
        const std::size_t ouvrant = texte.rfind('(', fermant - 1);
        if (ouvrant == std::string_view::npos || ouvrant < copie) continue;
        const auto liste = texte.substr(ouvrant + 1, fermant - 2 - ouvrant);
        if (liste.find_first_of("()<>\"'") != std::string_view::npos) continue;
        std::string noms;
        bool type_vu = false, lisible = true;
        for (const auto parametre : split_top_level_commas(liste)) {
            const auto nom = nom_parametre(parametre);
            if (!nom) {
                lisible = false;
                break;
            }
            type_vu = type_vu || caracteres::rogner(parametre).size() != nom->size();
            if (!noms.empty()) noms += ", ";
            noms += *nom;
        }
        if (!lisible || !type_vu) continue;
        sortie.append(texte.substr(copie, ouvrant + 1 - copie));
        sortie += noms;
        copie = fermant - 1;
    }
    sortie.append(texte.substr(copie));
    return sortie;
}

}  // namespace speedrun::transpiler
