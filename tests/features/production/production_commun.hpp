#pragma once
// What the tests of the production commands share.

#include <string>
#include <string_view>

#include "features/profils/commandes.hpp"
#include "features/recording/commandes.hpp"
#include "features/sources/commandes.hpp"
#include "features/streaming/commandes.hpp"
#include "lib/json.hpp"

namespace aides {

// The commands of the four production features, registered as start-up does.
inline void enregistrer_production(Registre& registre) {
    profils::enregistrer_commandes(registre);
    recording::enregistrer_commandes(registre);
    streaming::enregistrer_commandes(registre);
    sources::enregistrer_commandes(registre);
}

// The answer built from a reply's data, as JSON text, or "! " and the decoding error.
template <class Decodeur, class Repondre>
std::string repondre_depuis(Decodeur decoder, Repondre repondre, std::string_view donnees) {
    auto lu = decoder(Json::parse(donnees));
    if (!lu) return "! " + lu.error();
    return repondre(std::move(*lu)).dump();
}

}  // namespace aides
