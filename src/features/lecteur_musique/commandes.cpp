#include "features/lecteur_musique/commandes.hpp"

#include "features/lecteur_musique/audio_obs.hpp"
#include "features/lecteur_musique/contrat.hpp"
#include "features/lecteur_musique/import_musique.hpp"
#include "features/lecteur_musique/youtube.hpp"
#include "lib/commandes/registre.hpp"

namespace lecteur_musique {

void enregistrer_commandes(Registre& registre) {
    registre.tache<Commandes, "lecteur_musique_configurer_audio">(&lecteur_musique_configurer_audio);
    registre.tache<Commandes, "lecteur_musique_restaurer_audio">(&lecteur_musique_restaurer_audio);
    registre.tache<Commandes, "lecteur_musique_lister_sources_audio">(&lecteur_musique_lister_sources_audio);
    registre.tache<Commandes, "lecteur_musique_importer">(&lecteur_musique_importer);
    registre.tache<Commandes, "lecteur_musique_telecharger_youtube">(&lecteur_musique_telecharger_youtube);
}

}  // namespace lecteur_musique
