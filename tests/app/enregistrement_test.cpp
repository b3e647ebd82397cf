#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/enregistrement.hpp"
#include "lib/commandes/registre.hpp"

// Registering every feature checks each body's signature against the catalogue (a mismatch stops the
// program), and every name the page may call has its body: a name left without one would answer
// "introuvable" to the page.
TEST(Enregistrement, CorpsConformesAuCatalogue) {
    Registre registre;
    enregistrer_toutes_les_commandes(registre);
    std::vector<std::string_view> sans_corps;
    for (const auto& commande : catalogue_commandes()) {
        if (!registre.est_enregistree(commande.nom)) sans_corps.push_back(commande.nom);
    }
    EXPECT_THAT(sans_corps, ::testing::IsEmpty());
}
