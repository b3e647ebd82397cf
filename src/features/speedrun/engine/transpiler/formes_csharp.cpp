// C# forms that JavaScript cannot parse and that the other passes do not expect: preprocessor lines,
// numeric literal suffixes, generic argument lists written with spaces and typed constants. Each pass
// rewrites code only, never the inside of a literal or a comment.

#include <array>
#include <optional>

#include "features/speedrun/engine/transpiler/balayage.hpp"
#include "features/speedrun/engine/transpiler/budget.hpp"
#include "features/speedrun/engine/transpiler/lecture.hpp"
#include "features/speedrun/engine/transpiler/lexique.hpp"
#include "features/speedrun/engine/transpiler/passes.hpp"
#include "lib/caracteres/caracteres.hpp"

namespace speedrun::transpiler {
namespace {

using caracteres::sauter_espaces_unicode;

bool est_chiffre(char c) { return c >= '0' && c <= '9'; }
bool est_chiffre_hexa(char c) { return est_chiffre(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The character before `pos` continues a name (or a member access, for a digit).
bool colle_a_un_nom(std::string_view texte, std::size_t pos) {
    if (pos == 0) return false;
    return est_caractere_identifiant(caractere(texte, caracteres::debut_precedent(texte, pos)));
}

// Going back from `pos` over blanks, the word "new" stands there.
bool apres_new(std::string_view texte, std::size_t pos) {
    while (pos > 0 && caracteres::est_espace_ascii(static_cast<unsigned char>(texte[pos - 1]))) --pos;
    return pos >= 3 && texte.substr(pos - 3, 3) == "new" && !colle_a_un_nom(texte, pos - 3);
}

// A numeric literal starts at `pos`: a digit, or a "." before a digit («.5f»), that continues neither a
// name nor a member access («x0f», «a.Item1»).
bool debut_de_nombre(std::string_view texte, std::size_t pos) {
    const bool point = texte[pos] == '.' && pos + 1 < texte.size() && est_chiffre(texte[pos + 1]);
    if (!est_chiffre(texte[pos]) && !point) return false;
    if (colle_a_un_nom(texte, pos) || (pos > 0 && texte[pos - 1] == '.')) return false;
    return !point || pos == 0 || (texte[pos - 1] != ')' && texte[pos - 1] != ']');
}

struct Nombre {
    std::size_t fin_chiffres;  // the number without its suffix ends here
    std::size_t fin;           // and with it here (equal when it has none)
    bool entier_decimal;       // "5" but not "5.0", "1e3" or "0x5": JavaScript reads "5." as a number
};

// The numeric literal that starts at `debut`, with its C# type suffix: f, d or m for a decimal number,
// or u, l, ul or lu in either case.
Nombre lire_nombre(std::string_view texte, std::size_t debut) {
    const auto a = [&](std::size_t i) { return i < texte.size() ? texte[i] : '\0'; };
    std::size_t i = debut;
    bool entier = true;
    const bool hexa = a(i) == '0' && (a(i + 1) == 'x' || a(i + 1) == 'X');
    const bool binaire = a(i) == '0' && (a(i + 1) == 'b' || a(i + 1) == 'B');
    if (hexa || binaire) {
        i += 2;
        while (est_chiffre_hexa(a(i)) || a(i) == '_') ++i;
    } else {
        while (est_chiffre(a(i)) || a(i) == '_') ++i;
        if (a(i) == '.' && est_chiffre(a(i + 1))) {
            entier = false;
            for (++i; est_chiffre(a(i)) || a(i) == '_'; ++i) {}
        }
        const std::size_t signe = (a(i + 1) == '+' || a(i + 1) == '-') ? 1 : 0;
        if ((a(i) == 'e' || a(i) == 'E') && est_chiffre(a(i + 1 + signe))) {
            entier = false;
            for (i += 1 + signe; est_chiffre(a(i)) || a(i) == '_'; ++i) {}
        }
    }
    const std::size_t fin_chiffres = i;
    const auto u = [](char c) { return c == 'u' || c == 'U'; };
    const auto l = [](char c) { return c == 'l' || c == 'L'; };
    if (!hexa && !binaire && std::string_view("fFdDmM").find(a(i)) != std::string_view::npos) {
        ++i;
    } else if (u(a(i))) {
        i += l(a(i + 1)) ? 2 : 1;
    } else if (l(a(i))) {
        i += u(a(i + 1)) ? 2 : 1;
    }
    // A letter that goes on is no suffix: the text is left for the engine to judge.
    if (i > fin_chiffres && est_caractere_identifiant(caractere(texte, i))) i = fin_chiffres;
    return {fin_chiffres, i, entier && !hexa && !binaire};
}

constexpr std::array<std::string_view, 17> mots_types = {
    "bool", "byte", "sbyte", "char", "decimal", "double", "float", "int",    "uint",
    "long", "ulong", "short", "ushort", "object", "string", "dynamic", "nint"};

bool est_mot_type(std::string_view nom) {
    for (const auto m : mots_types) {
        if (m == nom) return true;
    }
    return false;
}

// A dotted name whose last part starts with a capital, as type names do: «Func», «LiveSplit.Model.Foo».
bool nom_de_type(std::string_view nom) {
    const auto point = nom.rfind('.');
    return caracteres::est_majuscule(caractere(nom, point == std::string_view::npos ? 0 : point + 1));
}

// The generic argument list whose "<" is at `pos`, as C# reads one: types (a dotted name that is a type
// keyword or starts with a capital, its own arguments, "?", array brackets) separated by commas, blanks
// anywhere between them. The offset after its ">", or nothing when the text there is no such list (a
// comparison such as «a < b && c > d»).
std::optional<std::size_t> fin_liste_types(std::string_view texte, std::size_t pos, int profondeur = 0) {
    if (profondeur > 16) return std::nullopt;
    const auto a = [&](std::size_t i) { return i < texte.size() ? texte[i] : '\0'; };
    std::size_t i = pos + 1;
    while (true) {
        i = sauter_espaces_unicode(texte, i);
        const std::size_t debut = i;
        if (!est_lettre_ou_souligne(caractere(texte, i))) return std::nullopt;
        i = lire_tant_que(texte, i, est_caractere_nom_pointe);
        depenser(i - debut);
        const auto nom = texte.substr(debut, i - debut);
        if (!est_mot_type(nom) && !nom_de_type(nom)) return std::nullopt;
        i = sauter_espaces_unicode(texte, i);
        if (a(i) == '<') {
            const auto fin = fin_liste_types(texte, i, profondeur + 1);
            if (!fin) return std::nullopt;
            i = sauter_espaces_unicode(texte, *fin);
        }
        if (a(i) == '?') i = sauter_espaces_unicode(texte, i + 1);
        while (a(i) == '[') {
            ++i;
            while (a(i) == ',' || a(i) == ' ') ++i;
            if (a(i) != ']') return std::nullopt;
            i = sauter_espaces_unicode(texte, i + 1);
        }
        if (a(i) == '>') return i + 1;
        if (a(i) != ',') return std::nullopt;
        ++i;
    }
}

// The list without the blanks that touch its angle brackets: «< string, List <int> >» gives
// «<string, List<int>>».
std::string sans_blancs_aux_chevrons(std::string_view liste) {
    std::string sortie;
    std::size_t i = 0;
    while (i < liste.size()) {
        const std::size_t fin_blancs = sauter_espaces_unicode(liste, i);
        if (fin_blancs == i) {
            sortie += liste[i++];
            continue;
        }
        const bool touche = (!sortie.empty() && (sortie.back() == '<' || sortie.back() == '>')) ||
                            (fin_blancs < liste.size() && (liste[fin_blancs] == '<' || liste[fin_blancs] == '>'));
        if (!touche) sortie.append(liste.substr(i, fin_blancs - i));
        i = fin_blancs;
    }
    return sortie;
}

}  // namespace

std::string comment_preprocessor_lines(std::string_view texte) {
    const CarteCode carte(texte);
    std::string sortie;
    sortie.reserve(texte.size());
    std::size_t debut_ligne = 0;
    while (debut_ligne < texte.size()) {
        const auto saut = texte.find('\n', debut_ligne);
        const std::size_t fin = saut == std::string_view::npos ? texte.size() : saut + 1;
        std::size_t i = debut_ligne;
        while (i < fin && (texte[i] == ' ' || texte[i] == '\t')) ++i;
        // «#region Menus», «#endif»: a line of the C# preprocessor, which has no meaning here.
        if (i < fin && texte[i] == '#' && carte.code(i)) {
            sortie.append(texte.substr(debut_ligne, i - debut_ligne)).append("//").append(texte.substr(i, fin - i));
        } else {
            sortie.append(texte.substr(debut_ligne, fin - debut_ligne));
        }
        debut_ligne = fin;
    }
    return sortie;
}

std::string strip_numeric_suffixes(std::string_view texte) {
    const auto debut = [&](std::size_t pos, char32_t) { return debut_de_nombre(texte, pos); };
    return reecrire_le_code(texte, debut, [&](std::size_t pos, std::string& sortie) {
        const auto nombre = lire_nombre(texte, pos);
        const auto chiffres = texte.substr(pos, nombre.fin_chiffres - pos);
        // «5f.ToString()» must not become «5.ToString()», which reads as the number "5.".
        const bool membre = nombre.fin < texte.size() && texte[nombre.fin] == '.';
        if (nombre.fin > nombre.fin_chiffres && nombre.entier_decimal && membre) {
            sortie.append("(").append(chiffres).append(")");
        } else {
            sortie.append(chiffres);
        }
        return nombre.fin;
    });
}

std::string join_spaced_generics(std::string_view texte) {
    const auto debut = [&](std::size_t pos, char32_t c) {
        return est_lettre_ou_souligne(c) && !colle_a_un_nom(texte, pos) && (pos == 0 || texte[pos - 1] != '.');
    };
    return reecrire_le_code(texte, debut, [&](std::size_t pos, std::string& sortie) {
        const std::size_t fin_nom = lire_tant_que(texte, pos, est_caractere_nom_pointe);
        sortie.append(texte.substr(pos, fin_nom - pos));
        const std::size_t chevron = sauter_espaces_unicode(texte, fin_nom);
        const bool nouveau = apres_new(texte, pos);
        const bool candidat = nouveau || nom_de_type(texte.substr(pos, fin_nom - pos));
        if (chevron >= texte.size() || texte[chevron] != '<' || !candidat) return fin_nom;
        const auto fin = fin_liste_types(texte, chevron);
        if (!fin) return fin_nom;
        // What follows a type's arguments, as opposed to the right operand of a comparison: a call, a
        // constructor's initialiser, the end of a cast or of an expression, or, for a declaration at a
        // statement start, the variable's name.
        const std::size_t suite = sauter_espaces_unicode(texte, *fin);
        const auto apres = texte.substr(std::min(suite, texte.size()));
        const bool ponctuation = apres.empty() ||
                                 std::string_view("(){}[];,.?:|&^>").find(apres[0]) != std::string_view::npos ||
                                 apres.starts_with("==") || apres.starts_with("!=");
        const bool declaration =
            est_lettre_ou_souligne(caractere(texte, suite)) && (nouveau || debut_instruction(texte, pos));
        if (!ponctuation && !declaration) return fin_nom;
        sortie.append(sans_blancs_aux_chevrons(texte.substr(chevron, *fin - chevron)));
        return *fin;
    });
}

std::string declare_constants(std::string_view texte) {
    const CarteCode carte(texte);
    return a_chaque(texte, "const", [&](std::size_t pos, std::string& sortie) {
        constexpr std::size_t taille = 5;
        sortie.append("const");
        if (!carte.code(pos) || colle_a_un_nom(texte, pos) || (pos > 0 && texte[pos - 1] == '.') ||
            !caracteres::est_espace_unicode(caractere(texte, pos + taille))) {
            return pos + taille;
        }
        // «const string Msg = "a";» and «const LiveSplit.Foo.Bar x = …;»: the type goes, the name stays.
        std::size_t i = sauter_espaces_unicode(texte, pos + taille);
        if (!est_lettre_ou_souligne(caractere(texte, i))) return pos + taille;
        i = lire_tant_que(texte, i, est_caractere_nom_pointe);
        if (i < texte.size() && texte[i] == '<') {
            const auto fin = fermant_simple(texte, i + 1, '<', '>');
            if (!fin) return pos + taille;
            i = *fin + 1;
        }
        if (i < texte.size() && texte[i] == '?') ++i;
        const std::size_t debut_nom = sauter_espaces_unicode(texte, i);
        if (debut_nom == i || !est_lettre_ou_souligne(caractere(texte, debut_nom))) return pos + taille;
        const std::size_t fin_nom = lire_tant_que(texte, debut_nom, est_caractere_identifiant);
        const std::size_t egal = sauter_espaces_unicode(texte, fin_nom);
        if (egal >= texte.size() || texte[egal] != '=' || (egal + 1 < texte.size() && texte[egal + 1] == '=')) {
            return pos + taille;
        }
        sortie.append(" ").append(texte.substr(debut_nom, fin_nom - debut_nom));
        return fin_nom;
    });
}

std::string transpile_typed_catch(std::string_view texte) {
    return reecrire_le_code(
        texte,
        [&](std::size_t pos, char32_t) { return texte.substr(pos).starts_with("catch") && !colle_a_un_nom(texte, pos); },
        [&](std::size_t pos, std::string& sortie) {
            const std::size_t fin_mot = pos + 5;
            const std::size_t ouvrant = sauter_espaces_unicode(texte, fin_mot);
            const auto fermant = ouvrant < texte.size() && texte[ouvrant] == '('
                                     ? fermant_simple(texte, ouvrant + 1, '(', ')')
                                     : std::nullopt;
            std::optional<std::string_view> nom;
            if (fermant) {
                // «Type» or «Type name», nothing else: the type goes, the name stays.
                const auto dedans = caracteres::rogner(texte.substr(ouvrant + 1, *fermant - ouvrant - 1));
                const std::size_t fin_type = lire_tant_que(dedans, 0, est_caractere_nom_pointe);
                const std::size_t debut_nom = sauter_espaces_unicode(dedans, fin_type);
                const std::size_t fin_nom = lire_tant_que(dedans, debut_nom, est_caractere_identifiant);
                if (fin_type > 0 && fin_nom == dedans.size() && (debut_nom == fin_type) == (fin_nom == debut_nom)) {
                    nom = debut_nom == fin_nom ? std::string_view("__exception") : dedans.substr(debut_nom);
                }
            }
            if (!nom) {
                sortie += "catch";
                return fin_mot;
            }
            sortie += "catch (";
            sortie += *nom;
            sortie += ')';
            return *fermant + 1;
        });
}

std::string transpile_implicit_arrays(std::string_view texte) {
    return reecrire_le_code(
        texte,
        [&](std::size_t pos, char32_t) { return texte.substr(pos).starts_with("new[]") && !colle_a_un_nom(texte, pos); },
        [&](std::size_t pos, std::string& sortie) {
            const std::size_t accolade = sauter_espaces_unicode(texte, pos + 5);
            const auto fermant = accolade < texte.size() && texte[accolade] == '{'
                                     ? fermant_avec_chaines(texte, accolade + 1, '{', '}')
                                     : std::nullopt;
            if (!fermant) {
                sortie += "new[]";
                return pos + 5;
            }
            sortie += '[';
            sortie += texte.substr(accolade + 1, *fermant - accolade - 1);
            sortie += ']';
            return *fermant + 1;
        });
}

}  // namespace speedrun::transpiler
