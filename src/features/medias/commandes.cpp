#include "features/medias/commandes.hpp"

#include "features/medias/contrat.hpp"
#include "features/medias/import_media.hpp"
#include "features/medias/openverse_commandes.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/runtime.hpp"
#include "reseau/http_client_partage.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace medias {

asio::awaitable<Resultat<std::string>> importer_media(std::shared_ptr<ServeurDiffusion> serveur,
                                                      std::string chemin_source) {
    // A named function object: a capturing temporary inside a co_await expression is destroyed twice by
    // this compiler.
    auto import = [chemin = std::move(chemin_source), dossier = serveur->dossier_medias()] {
        return importer_fichier(chemin, dossier);
    };
    // The checks and the whole-file copy (up to 500 MiB) block.
    auto nom = co_await executer_bloquant(std::move(import));
    if (!nom) co_return echec(std::move(nom.error()));
    co_return std::move(*nom);
}

void enregistrer_commandes(Registre& registre) {
    registre.tache<Commandes, "importer_media">(&importer_media);
    registre.tache<Commandes, "rechercher_images_openverse">(&rechercher_images_openverse);
    registre.tache<Commandes, "proxy_thumbnail_openverse">(&proxy_thumbnail_openverse);
    registre.tache<Commandes, "telecharger_image_openverse">(&telecharger_image_openverse);
}

}  // namespace medias
