#pragma once
// The contract between the core and the page, declared once: every command's answer and the page's
// type of its JSON arguments (the catalogue gives their keys and kinds), and every event the core sends
// with its payload. The composition root holds the one table (app/contrat.hpp); the generator writes the
// page's types from it, the registry checks each command's body against it, and tests check what the
// core really sends against it.

#include <span>
#include <string_view>

#include "lib/contrat/forme.hpp"

namespace contrat {

// The page's type of an argument whose catalogue kind says only "JSON" (or a record of its own).
struct ArgumentDeclare {
    std::string_view cle;
    const Forme* forme = nullptr;
};

struct CommandeDeclaree {
    std::string_view nom;
    const Forme* reponse = nullptr;
    std::span<const ArgumentDeclare> arguments{};
};

struct EvenementDeclare {
    std::string_view nom;
    const Forme* charge = nullptr;
};

struct Contrat {
    std::span<const CommandeDeclaree> commandes;
    std::span<const EvenementDeclare> evenements;
};

template <class Reponse>
constexpr CommandeDeclaree commande(std::string_view nom, std::span<const ArgumentDeclare> arguments = {}) {
    return {nom, &forme_de<Reponse>(), arguments};
}

template <class Charge>
constexpr EvenementDeclare evenement(const Evenement<Charge>& e) {
    return {e.nom, &forme_de<Charge>()};
}

template <class T>
constexpr ArgumentDeclare argument(std::string_view cle) {
    return {cle, &forme_de<T>()};
}

}  // namespace contrat
