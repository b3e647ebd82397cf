#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/enregistrement.hpp"
#include "lib/commandes/registre.hpp"

// Registering every feature checks each body's signature against the catalogue (a mismatch stops the
// program); the names still without a body are listed in the test's output.
TEST(Enregistrement, CorpsConformesAuCatalogue) {
    Registre registre;
    enregistrer_toutes_les_commandes(registre);
    std::vector<std::string_view> sans_corps;
    for (const auto& commande : catalogue_commandes()) {
        if (!registre.est_enregistree(commande.nom)) sans_corps.push_back(commande.nom);
    }
    RecordProperty("commandes_sans_corps", fmt::format("{}", fmt::join(sans_corps, " ")));
    SUCCEED() << sans_corps.size() << " commande(s) sans corps";
}
