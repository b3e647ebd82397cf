// A service's failures in the log: each distinct text once until the service answers again, whatever
// the number of retries, and each service on its own.

#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "aides/capture_journal.hpp"
#include "lib/journal_echecs.hpp"

TEST(JournalEchecs, ChaqueEchecUneFoisJusquALaProchaineReponse) {
    aides::CaptureJournal journal;
    constexpr std::string_view cible = "qiv_deck_2026_lib::features::essai";
    const std::string refus = "Erreur connexion : connexion refusée par localhost:80 : aucun service n'écoute à cette adresse";
    journal::service_joint("Essai");
    for (int i = 0; i < 5; ++i) journal::echec_service(cible, "Essai", refus);
    journal::echec_service(cible, "Essai", "Erreur profil : 401 Unauthorized");
    journal::echec_service(cible, "Autre", refus);
    EXPECT_EQ(aides::occurrences(journal.texte(), "[Essai] " + refus), 1u) << journal.texte();
    EXPECT_EQ(aides::occurrences(journal.texte(), "[Essai] Erreur profil : 401 Unauthorized"), 1u);
    EXPECT_EQ(aides::occurrences(journal.texte(), "[Autre] " + refus), 1u);

    // The service answered: the same failure, back later, is written again.
    journal::service_joint("Essai");
    journal::echec_service(cible, "Essai", refus);
    journal::echec_service(cible, "Autre", refus);
    EXPECT_EQ(aides::occurrences(journal.texte(), "[Essai] " + refus), 2u);
    EXPECT_EQ(aides::occurrences(journal.texte(), "[Autre] " + refus), 1u);
    EXPECT_NE(journal.texte().find("WARN"), std::string::npos) << journal.texte();
}
