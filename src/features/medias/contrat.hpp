#pragma once
// The media library: imports and the Openverse image search.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include <cstdint>
#include <optional>
#include <string>

#include "features/medias/openverse.hpp"
#include "lib/contrat/commande.hpp"

namespace medias {

using Commandes = contrat::Commandes<
    contrat::Commande<"importer_media", std::string, contrat::Texte<"cheminSource">>,
    contrat::Commande<"rechercher_images_openverse", PageOpenverse, contrat::Texte<"requete">,
                      contrat::Argument<"page", std::optional<std::uint32_t>>>,
    contrat::Commande<"proxy_thumbnail_openverse", std::string, contrat::Texte<"url">>,
    contrat::Commande<"telecharger_image_openverse", std::string, contrat::Texte<"url">,
                      contrat::Texte<"nomFichier">>>;

}  // namespace medias
