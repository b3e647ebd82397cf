#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/contrat.hpp"
#include "app/enregistrement.hpp"
#include "lib/commandes/registre.hpp"

// Every name the page may call has its body once every feature is registered (a name left without one
// would answer "introuvable" to the page), each running where it should: 130 as tasks of the runtime,
// the 12 input and speedrun commands on the main thread.
TEST(Enregistrement, ChaqueCommandeDuContratASonCorps) {
    Registre registre;
    enregistrer_toutes_les_commandes(registre);
    std::vector<std::string_view> sans_corps;
    for (const auto& commande : contrat_page().commandes) {
        if (!registre.est_enregistree(commande.nom)) sans_corps.push_back(commande.nom);
    }
    EXPECT_THAT(sans_corps, ::testing::IsEmpty());
    std::vector<std::string_view> fil_principal;
    for (const auto& inscription : registre.inscriptions()) {
        if (inscription.executer) fil_principal.push_back(inscription.nom);
    }
    EXPECT_THAT(fil_principal,
                ::testing::UnorderedElementsAre("input_viewer_demarrer", "input_viewer_arreter", "raccourcis_definir",
                                                "raccourcis_demarrer", "raccourcis_arreter", "speedrun_charger_asl",
                                                "speedrun_charger_lss", "speedrun_demarrer", "speedrun_arreter",
                                                "speedrun_maj_settings", "speedrun_action_manuelle",
                                                "speedrun_est_actif"));
    EXPECT_EQ(registre.inscriptions().size() - fil_principal.size(), 130u);
}
