#include "features/sources/commandes.hpp"

#include "features/sources/contrat.hpp"
#include "features/sources/reponses.hpp"
#include "lib/journal.hpp"
#include "obs/production.hpp"

namespace sources {

asio::awaitable<Resultat<std::vector<EntreeSource>>> obs_lister_sources_scene(std::shared_ptr<ObsClient> client,
                                                                              std::string nom_scene) {
    Json donnees = Json::object();
    donnees["sceneName"] = nom_scene;
    auto reponse = co_await production::interroger(*client, "GetSceneItemList", decoder_scene_items, std::move(donnees));
    if (!reponse) co_return echec(std::move(reponse.error()));
    auto entrees = entrees_sources(std::move(*reponse));
    journal::info(cible, "[OBS] Sources de '{}' : {} source(s)", nom_scene, entrees.size());
    co_return entrees;
}

asio::awaitable<Resultat<std::string>> obs_capturer_source(std::shared_ptr<ObsClient> client, std::string nom_source) {
    Json donnees = Json::object();
    donnees["sourceName"] = std::move(nom_source);
    donnees["imageFormat"] = "png";
    donnees["imageWidth"] = 320;
    donnees["imageHeight"] = 180;
    auto reponse = co_await production::interroger(*client, "GetSourceScreenshot", decoder_screenshot, std::move(donnees));
    if (!reponse) co_return echec(std::move(reponse.error()));
    co_return std::move(reponse->imageData);
}

void enregistrer_commandes(Registre& registre) {
    registre.tache<Commandes, "obs_lister_sources_scene">(&obs_lister_sources_scene);
    registre.tache<Commandes, "obs_capturer_source">(&obs_capturer_source);
}

}  // namespace sources
