#include "lib/demarrage.hpp"

#include "lib/journal.hpp"
#include "lib/journal_processus.hpp"
#include "plateforme/dossiers.hpp"

void demarrer_app() {
    if (auto fichier = journal::installer_journal_processus(plateforme::dossier_programme_local())) {
        journal::ecrire_banniere(*fichier);
    }
}
