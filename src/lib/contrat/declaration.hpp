#pragma once
// The contract between the core and the page, as values: every command with its JSON arguments and its
// answer, every event the core sends with its payload, the host's plugin operations (declared like
// commands) and the names of the broadcast page's synchronisation channels. Commands and operations are
// declared as types (commande.hpp), events as named constants (forme.hpp); the composition root gathers
// them into one table (app/contrat.hpp), from which the generator writes the page's types and tests
// check what the core really sends.

#include <span>
#include <string_view>

#include "lib/contrat/forme.hpp"

namespace contrat {

struct ArgumentDeclare {
    std::string_view cle;
    const Forme* forme = nullptr;
    bool optionnel = false;  // a missing key and a JSON null both mean "not given"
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
    std::span<const CommandeDeclaree> operations{};  // "plugin:<plugin>|<operation>"
    std::span<const std::string_view> canaux{};      // "<overlay>:sync"
};

template <class Charge>
constexpr EvenementDeclare evenement(const Evenement<Charge>& e) {
    return {e.nom, &forme_de<Charge>()};
}

}  // namespace contrat
