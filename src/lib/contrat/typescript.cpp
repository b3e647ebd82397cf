#include "lib/contrat/typescript.hpp"

#include <algorithm>
#include <map>
#include <vector>

#include <fmt/format.h>

#include "lib/lecture_json.hpp"

namespace contrat {

namespace {

bool identifiant(std::string_view cle) {
    if (cle.empty() || (cle[0] >= '0' && cle[0] <= '9')) return false;
    for (const char c : cle) {
        const bool lettre = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
        if (!lettre) return false;
    }
    return true;
}

std::string cle_ts(std::string_view cle) { return identifiant(cle) ? std::string(cle) : fmt::format("'{}'", cle); }

std::string texte_ts(std::string_view texte) {
    std::string sortie = "'";
    for (const char c : texte) {
        if (c == '\'' || c == '\\') sortie += '\\';
        sortie += c;
    }
    return sortie + "'";
}

// Writes the named types once each, in the order they are met.
class Ecrivain {
public:
    Resultat<std::string> type(const Forme& forme) {
        switch (forme.sorte) {
            case Sorte::nul: return std::string("null");
            case Sorte::booleen: return std::string("boolean");
            case Sorte::entier:
            case Sorte::nombre: return std::string("number");
            case Sorte::texte: return std::string("string");
            case Sorte::valeur: return std::string("unknown");
            case Sorte::liste: {
                auto e = type(*forme.element);
                if (!e) return e;
                return e->find(' ') == std::string::npos ? *e + "[]" : fmt::format("({})[]", *e);
            }
            case Sorte::nullable: {
                auto e = type(*forme.element);
                if (!e) return e;
                return *e + " | null";
            }
            case Sorte::dictionnaire: {
                auto e = type(*forme.element);
                if (!e) return e;
                return fmt::format("Record<string, {}>", *e);
            }
            case Sorte::enumeration: {
                std::vector<std::string> textes;
                for (const auto t : forme.textes) textes.push_back(texte_ts(t));
                const std::string union_textes = fmt::format("{}", fmt::join(textes, " | "));
                if (forme.nom.empty()) return union_textes;
                return nommer(forme.nom, fmt::format("export type {} = {};\n", forme.nom, union_textes));
            }
            case Sorte::tuple:
            case Sorte::variante: {
                std::vector<std::string> types;
                for (const Forme* f : forme.alternatives) {
                    auto t = type(*f);
                    if (!t) return t;
                    types.push_back(std::move(*t));
                }
                if (forme.sorte == Sorte::tuple) return fmt::format("[{}]", fmt::join(types, ", "));
                return fmt::format("{}", fmt::join(types, " | "));
            }
            case Sorte::objet: {
                std::string corps = fmt::format("export interface {} {{\n", forme.nom);
                for (const auto& champ : forme.champs) {
                    auto t = type(*champ.forme);
                    if (!t) return t;
                    corps += fmt::format("  {}{}: {};\n", cle_ts(champ.cle), champ.facultatif ? "?" : "", *t);
                }
                if (forme.ouvert) corps += "  [cle: string]: unknown;\n";
                corps += "}\n";
                return nommer(forme.nom, std::move(corps));
            }
            case Sorte::schema_lu: return schema(*forme.schema);
        }
        return std::string("unknown");
    }

    std::string definitions() const {
        std::string sortie;
        for (const auto& nom : ordre_) sortie += definitions_.at(nom) + "\n";
        return sortie;
    }

private:
    Resultat<std::string> genre(const lecture_json::Champ& champ) {
        using lecture_json::Genre;
        switch (champ.genre) {
            case Genre::texte:
            case Genre::texte_json: return std::string("string");
            case Genre::booleen: return std::string("boolean");
            case Genre::u8:
            case Genre::u16:
            case Genre::u32:
            case Genre::u64:
            case Genre::i64:
            case Genre::f32:
            case Genre::f64: return std::string("number");
            case Genre::textes: return std::string("string[]");
            case Genre::valeur: return std::string("unknown");
            case Genre::enregistrement: return schema(*champ.schema);
            case Genre::liste: {
                auto e = schema(*champ.schema);
                if (!e) return e;
                return *e + "[]";
            }
        }
        return std::string("unknown");
    }

    Resultat<std::string> schema(const lecture_json::Schema& s) {
        std::string corps = fmt::format("export interface {} {{\n", s.nom);
        for (const auto& champ : s.champs) {
            auto t = genre(champ);
            if (!t) return t;
            const bool facultatif = champ.presence != lecture_json::Presence::requise;
            corps += fmt::format("  {}{}: {};\n", cle_ts(champ.cle), facultatif ? "?" : "", *t);
        }
        corps += "}\n";
        return nommer(s.nom, std::move(corps));
    }

    Resultat<std::string> nommer(std::string_view nom, std::string corps) {
        const std::string cle(nom);
        const auto it = definitions_.find(cle);
        if (it == definitions_.end()) {
            definitions_.emplace(cle, std::move(corps));
            ordre_.push_back(cle);
        } else if (it->second != corps) {
            return echec(fmt::format("deux types différents s'appellent {}", nom));
        }
        return cle;
    }

    std::map<std::string, std::string> definitions_;
    std::vector<std::string> ordre_;
};

// The declared commands in the order of their names, so the written file does not depend on the order
// of the features' lists.
std::vector<const CommandeDeclaree*> par_nom(std::span<const CommandeDeclaree> commandes) {
    std::vector<const CommandeDeclaree*> tries;
    for (const auto& c : commandes) tries.push_back(&c);
    std::ranges::sort(tries, {}, &CommandeDeclaree::nom);
    return tries;
}

}  // namespace

std::string ecarts(const Contrat& contrat) {
    std::string ecarts;
    for (const auto liste : {contrat.commandes, contrat.operations}) {
        const auto tries = par_nom(liste);
        for (std::size_t i = 1; i < tries.size(); ++i) {
            if (tries[i - 1]->nom == tries[i]->nom) ecarts += fmt::format("{} : déclarée deux fois\n", tries[i]->nom);
        }
    }
    for (std::size_t i = 0; i < contrat.evenements.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (contrat.evenements[j].nom == contrat.evenements[i].nom) {
                ecarts += fmt::format("{} : événement déclaré deux fois\n", contrat.evenements[i].nom);
            }
        }
    }
    return ecarts;
}

namespace {

// `export interface {nom} { name: { arguments: {...}; reponse: ... }; ... }`, in the order of the names.
Resultat<std::string> interface_appels(Ecrivain& ecrivain, std::string_view nom, std::span<const CommandeDeclaree> appels) {
    std::string sortie = fmt::format("export interface {} {{\n", nom);
    for (const CommandeDeclaree* c : par_nom(appels)) {
        std::vector<std::string> arguments;
        for (const auto& a : c->arguments) {
            auto type = ecrivain.type(*a.forme);
            if (!type) return echec(fmt::format("{} : {}", c->nom, type.error()));
            arguments.push_back(fmt::format("{}{}: {}", cle_ts(a.cle), a.optionnel ? "?" : "", *type));
        }
        auto reponse = ecrivain.type(*c->reponse);
        if (!reponse) return echec(fmt::format("{} : {}", c->nom, reponse.error()));
        sortie += fmt::format("  {}: {{ arguments: {}; reponse: {} }};\n", cle_ts(c->nom),
                              arguments.empty() ? std::string("Record<string, never>")
                                                : fmt::format("{{ {} }}", fmt::join(arguments, "; ")),
                              *reponse);
    }
    return sortie + "}\n";
}

}  // namespace

Resultat<std::string> typescript(const Contrat& contrat) {
    if (auto e = ecarts(contrat); !e.empty()) return echec(std::move(e));
    Ecrivain ecrivain;
    auto commandes = interface_appels(ecrivain, "Commandes", contrat.commandes);
    if (!commandes) return commandes;
    auto operations = interface_appels(ecrivain, "OperationsPlugins", contrat.operations);
    if (!operations) return operations;

    std::string evenements = "export interface Evenements {\n";
    for (const auto& e : contrat.evenements) {
        auto charge = ecrivain.type(*e.charge);
        if (!charge) return echec(fmt::format("{} : {}", e.nom, charge.error()));
        evenements += fmt::format("  {}: {};\n", texte_ts(e.nom), *charge);
    }
    evenements += "}\n";

    std::vector<std::string> canaux;
    for (const auto canal : contrat.canaux) canaux.push_back(texte_ts(canal));
    const std::string synchronisation = fmt::format(
        "/** The broadcast page's synchronisation channels, which the host lets the broadcast window hear. */\n"
        "export const canauxSync = [{}] as const;\n"
        "export type CanalSync = (typeof canauxSync)[number];\n",
        fmt::join(canaux, ", "));

    return fmt::format(
        "// Written by the build from the core's declaration of its commands, events and plugin operations "
        "(generer_contrat): do not edit.\n"
        "// {} commands, {} events, {} plugin operations, {} synchronisation channels.\n\n{}{}\n{}\n{}\n{}",
        contrat.commandes.size(), contrat.evenements.size(), contrat.operations.size(), contrat.canaux.size(),
        ecrivain.definitions(), *commandes, evenements, *operations, synchronisation);
}

}  // namespace contrat
