// CTest labels: tsan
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
        {"pousser_input_viewer_diffusion", "main", true, Decision::commande},
        {"input_viewer_demarrer", "main", true, Decision::commande},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(capacites::decider(c.nom, c.fenetre, c.locale), c.attendue) << c.nom << " " << c.fenetre << " " << c.locale;
    }
    EXPECT_EQ(capacites::texte_refus("plugin:window|minimize"), "Command plugin:window|minimize not allowed by ACL");
    const auto ops = capacites::operations_accordees();
    EXPECT_TRUE(std::is_sorted(ops.begin(), ops.end()));
    EXPECT_EQ(std::adjacent_find(ops.begin(), ops.end()), ops.end()) << "no operation listed twice";
}

// The broadcast window shows on stream: even with a page of ours it only asks the dashboard for its
// snapshot, and only hears what the broadcast page draws.
TEST(Capacites, FenetreDeDiffusionNObtientQueCeQueSaPageUtilise) {
    struct Cas { std::string_view nom, evenement; Decision attendue; };
    const Cas cas[] = {
        {"plugin:event|emit", "widgets:demande-snapshot", Decision::plugin},
        {"plugin:event|emit", "raccourci:declenche", Decision::refuse},  // would drive the dashboard's shortcuts
        {"plugin:event|emit", "", Decision::refuse},
        {"plugin:event|emit_to", "widgets:demande-snapshot", Decision::refuse},
        {"plugin:event|listen", "widgets:update", Decision::refuse},
        {"chat_envoyer_message", "", Decision::refuse},
        {"app_quitter", "", Decision::refuse},
        {"obs_start_stream", "", Decision::refuse},
        {"twitch_obtenir_cle_coffre", "", Decision::refuse},
        {"input_viewer_demarrer", "", Decision::refuse},
        {"raccourcis_definir", "", Decision::refuse},
        {"pousser_input_viewer_diffusion", "", Decision::refuse},
        {"plugin:store|load", "", Decision::refuse},
        {"plugin:store|save", "", Decision::refuse},
        {"plugin:coffre|initialize", "", Decision::refuse},
        {"plugin:path|resolve_directory", "", Decision::refuse},
        {"plugin:dialog|open", "", Decision::refuse},
        {"plugin:window|close", "", Decision::refuse},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(capacites::decider(c.nom, "diffusion", true, c.evenement), c.attendue) << c.nom << " " << c.evenement;
        EXPECT_EQ(capacites::decider(c.nom, "diffusion", false, c.evenement), Decision::refuse) << c.nom;
    }
    // The main window is not narrowed by any of this.
    EXPECT_EQ(capacites::decider("plugin:event|emit", "main", true, "raccourci:declenche"), Decision::plugin);
    EXPECT_EQ(capacites::decider("chat_envoyer_message", "main", true), Decision::commande);

    for (std::string_view entendu : {"widgets:update", "vellimo:animation", "ecran-attente:sync", "clip-bienvenue:sync",
                                     "bandeau-premier-message:sync", "commande-overlay:sync", "pad-numerique:sync",
                                     "planning:sync", "presentation:sync", "just-chatting:sync", "objectifs:sync"}) {
        EXPECT_TRUE(capacites::evenement_permis(entendu, "diffusion")) << entendu;
    }
    for (std::string_view tu : {"input-viewer:clavier", "raccourci:declenche", "chat:message", "obs:connexion", "hote:glisser-deposer"}) {
        EXPECT_FALSE(capacites::evenement_permis(tu, "diffusion")) << tu;
        EXPECT_TRUE(capacites::evenement_permis(tu, "main")) << tu;
    }
}
