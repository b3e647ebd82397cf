#include <gtest/gtest.h>

#include "hote/capacites.hpp"

using capacites::Decision;

TEST(Capacites, CommandesEtPluginsSelonFenetreEtOrigine) {
    struct Cas { std::string_view nom, fenetre; bool locale; Decision attendue; };
    const Cas cas[] = {
        {"app_quitter", "main", true, Decision::commande},
        {"app_quitter", "autre", true, Decision::commande},  // commands: any window of a local page
        {"app_quitter", "diffusion", false, Decision::refuse},
        {"app_quitter", "main", false, Decision::refuse},
        {"plugin:store|save", "main", true, Decision::plugin},
        {"plugin:store|save", "diffusion", true, Decision::plugin},
        {"plugin:store|save", "autre", true, Decision::refuse},
        {"plugin:store|save", "diffusion", false, Decision::refuse},
        {"plugin:coffre|initialize", "main", true, Decision::plugin},
        {"plugin:coffre|remove_store_record", "main", true, Decision::plugin},
        {"plugin:coffre|destroy", "main", true, Decision::refuse},
        {"plugin:coffre|remove_secret", "main", true, Decision::refuse},
        {"plugin:window|minimize", "main", true, Decision::refuse},
        {"plugin:window|set_focus", "main", true, Decision::plugin},
        {"plugin:fs|write_file", "main", true, Decision::refuse},
        {"plugin:fs|read_file", "main", true, Decision::plugin},
        {"plugin:event|emit", "main", true, Decision::plugin},
        {"plugin:path|resolve_directory", "main", true, Decision::plugin},
        {"plugin:dialog|open", "main", true, Decision::plugin},
        {"plugin:store|SAVE", "main", true, Decision::refuse},
        {"plugin:", "main", true, Decision::refuse},
        {"plugin:main", "Main", true, Decision::refuse},
        // the broadcast window never starts input capture or shortcuts
        {"input_viewer_demarrer", "diffusion", true, Decision::refuse},
        {"raccourcis_definir", "diffusion", true, Decision::refuse},
        {"input_viewer_demarrer", "main", true, Decision::commande},
        {"pousser_input_viewer_diffusion", "diffusion", true, Decision::commande},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(capacites::decider(c.nom, c.fenetre, c.locale), c.attendue) << c.nom << " " << c.fenetre << " " << c.locale;
    }
    EXPECT_FALSE(capacites::evenement_permis("input-viewer:clavier", "diffusion"));
    EXPECT_FALSE(capacites::evenement_permis("raccourci:declenche", "diffusion"));
    EXPECT_TRUE(capacites::evenement_permis("input-viewer:clavier", "main"));
    EXPECT_TRUE(capacites::evenement_permis("obs:etat", "diffusion"));
    EXPECT_EQ(capacites::texte_refus("plugin:window|minimize"), "Command plugin:window|minimize not allowed by ACL");
    const auto ops = capacites::operations_accordees();
    EXPECT_TRUE(std::is_sorted(ops.begin(), ops.end()));
    EXPECT_EQ(std::adjacent_find(ops.begin(), ops.end()), ops.end()) << "no operation listed twice";
}
