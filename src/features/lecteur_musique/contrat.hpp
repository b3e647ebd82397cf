#pragma once
// The music player's sound in OBS, its imports and downloads.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include <optional>
#include <string>
#include <vector>

#include "lib/contrat/commande.hpp"
#include "obs/entree_obs.hpp"
#include "serveur/import_medias.hpp"

namespace lecteur_musique {

using Commandes = contrat::Commandes<
    contrat::Commande<"lecteur_musique_configurer_audio", std::string, contrat::Argument<"volume", double>,
                      contrat::Argument<"sourceId", std::optional<std::string>>>,
    contrat::Commande<"lecteur_musique_restaurer_audio", void>,
    contrat::Commande<"lecteur_musique_lister_sources_audio", std::vector<obs::EntreeListee>>,
    contrat::Commande<"lecteur_musique_importer", medias::FichierImporte, contrat::Texte<"cheminSource">>,
    contrat::Commande<"lecteur_musique_telecharger_youtube", medias::FichierImporte, contrat::Texte<"requete">>>;

}  // namespace lecteur_musique
