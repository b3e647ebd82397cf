#include "features/speedrun/asl/parser/parser_asl.hpp"

#include <fmt/format.h>

#include "features/speedrun/asl/parser/corps_bloc.hpp"
#include "features/speedrun/asl/parser/nombre_asl.hpp"
#include "lib/caracteres/caracteres.hpp"
#include "lib/journal.hpp"

namespace speedrun {
namespace {

constexpr std::string_view cible = "qiv_deck_2026_lib::features::speedrun::asl::parser";

bool est_caractere_identifiant(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

char octet(const CurseurAsl& c) { return c.pos < c.texte.size() ? c.texte[c.pos] : '\0'; }
bool fini(const CurseurAsl& c) { return c.pos >= c.texte.size(); }
bool suit(const CurseurAsl& c, std::string_view mot) { return c.texte.substr(c.pos).starts_with(mot); }

void sauter_blancs(CurseurAsl& c) {
    while (!fini(c)) {
        const char o = octet(c);
        if (o == ' ' || o == '\t' || o == '\n' || o == '\f' || o == '\r') {
            ++c.pos;
        } else if (suit(c, "//")) {
            const auto fin = c.texte.find('\n', c.pos + 2);
            c.pos = fin == std::string_view::npos ? c.texte.size() : fin + 1;
        } else if (suit(c, "/*")) {
            const auto fin = c.texte.find("*/", c.pos + 2);
            c.pos = fin == std::string_view::npos ? c.texte.size() : fin + 2;
        } else {
            return;
        }
    }
}

// A keyword counts only when the byte after it cannot continue an identifier.
bool mot_cle_ici(const CurseurAsl& c, std::string_view mot) {
    if (!suit(c, mot)) return false;
    const std::size_t apres = c.pos + mot.size();
    return apres >= c.texte.size() || !est_caractere_identifiant(c.texte[apres]);
}

Resultat<VariableAsl> lire_variable(CurseurAsl& c) {
    VariableAsl variable;
    auto type = lire_identifiant_asl(c);
    if (!type) return echec(type.error());
    sauter_blancs(c);
    auto nom = lire_identifiant_asl(c);
    if (!nom) return echec(nom.error());
    sauter_blancs(c);
    if (octet(c) != ':' || fini(c)) return echec(fmt::format("Attendu ':' après '{}' dans la variable à {}", *nom, c.pos));
    ++c.pos;
    sauter_blancs(c);
    variable.type = std::move(*type);
    variable.name = std::move(*nom);
    if (octet(c) == '"' && !fini(c)) {
        auto module = lire_chaine_asl(c);
        if (!module) return echec(module.error());
        variable.module = std::move(*module);
        sauter_blancs(c);
        if (octet(c) == ',' && !fini(c)) {
            ++c.pos;
            sauter_blancs(c);
        }
    }
    bool premier = true;
    while (true) {
        auto nombre = lire_nombre_asl(c.texte, c.pos);
        if (!nombre) return echec(nombre.error());
        if (premier) variable.base = *nombre;
        else variable.offsets.push_back(*nombre);
        premier = false;
        sauter_blancs(c);
        if (fini(c) || octet(c) != ',') break;
        ++c.pos;
        sauter_blancs(c);
    }
    if (!fini(c) && octet(c) == ';') ++c.pos;
    return variable;
}

Resultat<EtatAsl> lire_etat(CurseurAsl& c) {
    sauter_blancs(c);
    if (fini(c) || octet(c) != '(') return echec(fmt::format("Attendu '(' après 'state' à {}", c.pos));
    ++c.pos;
    sauter_blancs(c);
    EtatAsl etat;
    auto process = lire_chaine_asl(c);
    if (!process) return echec(process.error());
    etat.process = std::move(*process);
    sauter_blancs(c);
    if (!fini(c) && octet(c) == ',') {
        ++c.pos;
        sauter_blancs(c);
        auto version = lire_chaine_asl(c);
        if (!version) return echec(version.error());
        etat.version = std::move(*version);
        sauter_blancs(c);
    }
    if (fini(c) || octet(c) != ')') return echec(fmt::format("Attendu ')' à {}", c.pos));
    ++c.pos;
    sauter_blancs(c);
    if (fini(c) || octet(c) != '{') return echec(fmt::format("Attendu '{{' après state() à {}", c.pos));
    ++c.pos;
    while (true) {
        sauter_blancs(c);
        if (fini(c)) return echec("State definition non terminée");
        if (octet(c) == '}') {
            ++c.pos;
            return etat;
        }
        auto variable = lire_variable(c);
        if (!variable) return echec(variable.error());
        etat.variables.push_back(std::move(*variable));
    }
}

void ranger_etat(ScriptAsl& script, EtatAsl etat) {
    for (auto& [nom, liste] : script.etats) {
        if (nom == etat.process) {
            liste.push_back(std::move(etat));
            return;
        }
    }
    std::string nom = etat.process;
    script.etats.emplace_back(std::move(nom), std::vector<EtatAsl>{std::move(etat)});
}

void tracer_octet_inattendu(std::string_view texte, std::size_t pos) {
    const auto extrait = texte.substr(pos, 10);
    std::string octets = "[";
    for (std::size_t i = 0; i < extrait.size(); ++i) {
        if (i > 0) octets += ", ";
        octets += std::to_string(static_cast<unsigned char>(extrait[i]));
    }
    octets += "]";
    journal::trace(cible, "[ASL Parser] Caractère inattendu à {}: {} — skip", pos, octets);
}

}  // namespace

Resultat<std::string> lire_chaine_asl(CurseurAsl& c) {
    if (fini(c) || octet(c) != '"') return echec(fmt::format("Attendu '\"' à {}", c.pos));
    ++c.pos;
    std::string valeur;
    while (!fini(c)) {
        const char o = octet(c);
        if (o == '"') {
            ++c.pos;
            return valeur;
        }
        if (o != '\\') {
            valeur += o;
            ++c.pos;
            continue;
        }
        ++c.pos;
        if (fini(c)) break;
        switch (octet(c)) {
            case 'n': valeur += '\n'; break;
            case 'r': valeur += '\r'; break;
            case 't': valeur += '\t'; break;
            case '0': valeur += '\0'; break;
            default: {
                // Any other escaped character stands for itself, whole even when it takes several bytes.
                const auto car = caracteres::lire(c.texte, c.pos);
                valeur.append(c.texte.substr(c.pos, car.taille));
                c.pos += car.taille;
                continue;
            }
        }
        ++c.pos;
    }
    return echec("String non terminée");
}

Resultat<std::string> lire_identifiant_asl(CurseurAsl& c) {
    const std::size_t debut = c.pos;
    while (!fini(c) && est_caractere_identifiant(octet(c))) ++c.pos;
    if (c.pos == debut) return echec(fmt::format("Identifiant attendu à {}", c.pos));
    return std::string(c.texte.substr(debut, c.pos - debut));
}

Resultat<ScriptAsl> parser_asl(std::string_view texte) {
    std::vector<std::size_t> ignores;
    auto script = lire_script_asl(texte, ignores);
    if (journal::actif(journal::Niveau::trace, cible)) {
        for (const auto pos : ignores) tracer_octet_inattendu(texte, pos);
    }
    return script;
}

Resultat<ScriptAsl> lire_script_asl(std::string_view texte, std::vector<std::size_t>& octets_ignores) {
    ScriptAsl script;
    CurseurAsl c{texte, 0};
    while (true) {
        sauter_blancs(c);
        if (fini(c)) return script;
        if (mot_cle_ici(c, "state")) {
            c.pos += 5;
            auto etat = lire_etat(c);
            if (!etat) return echec(etat.error());
            ranger_etat(script, std::move(*etat));
            continue;
        }
        bool bloc_lu = false;
        for (std::size_t i = 0; i < noms_blocs_asl.size() && !bloc_lu; ++i) {
            if (!mot_cle_ici(c, noms_blocs_asl[i])) continue;
            c.pos += noms_blocs_asl[i].size();
            sauter_blancs(c);
            auto corps = lire_corps_bloc(c.texte, c.pos);
            if (!corps) return echec(corps.error());
            champ_bloc(script, i) = std::string(caracteres::rogner(*corps));
            bloc_lu = true;
        }
        if (bloc_lu) continue;
        octets_ignores.push_back(c.pos);
        ++c.pos;
    }
}

}  // namespace speedrun
