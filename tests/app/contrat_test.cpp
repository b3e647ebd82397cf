// The contract with the page: every command of the catalogue declared once, every registered body
// answering the declared type, and the page's types written without a fault.

#include <gtest/gtest.h>

#include "app/contrat.hpp"
#include "app/enregistrement.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/contrat/typescript.hpp"

TEST(ContratPage, DeclareChaqueCommandeDuCatalogue) {
    EXPECT_EQ(contrat::ecarts_catalogue(contrat_page(), catalogue_commandes()), "");
    EXPECT_EQ(contrat_page().commandes.size(), nombre_commandes);
    const auto ts = contrat::typescript(contrat_page(), catalogue_commandes());
    ASSERT_TRUE(ts) << ts.error();
}

TEST(ContratPage, CorpsEnregistresConformes) {
    Registre registre;
    enregistrer_toutes_les_commandes(registre);
    EXPECT_EQ(ecarts_registre(registre), "");
    for (const auto& entree : catalogue_commandes()) EXPECT_TRUE(registre.est_enregistree(entree.nom)) << entree.nom;
}

namespace {

asio::awaitable<Resultat<std::string>> scenes_en_texte(std::shared_ptr<ObsClient>) { co_return std::string(); }

}  // namespace

TEST(ContratPage, CorpsQuiRepondUnAutreType) {
    Registre registre;
    registre.tache("obs_lister_scenes", &scenes_en_texte);
    EXPECT_EQ(ecarts_registre(registre), "obs_lister_scenes : le corps répond un autre type que le contrat\n");
}
