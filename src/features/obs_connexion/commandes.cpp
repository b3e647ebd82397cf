#include "features/obs_connexion/commandes.hpp"

#include <fmt/format.h>

#include "features/obs_connexion/contrat.hpp"
#include "lib/url_whatwg.hpp"
#include "obs/client/superviseur.hpp"
#include "obs/client/textes.hpp"
#include "obs/production.hpp"
#include "plateforme/memoire_protegee.hpp"

namespace obs_connexion {

asio::awaitable<Resultat<void>> obs_connecter(std::shared_ptr<ObsClient> client, std::shared_ptr<AppHandle> app,
                                              std::string url, std::string mot_de_passe) {
    TexteSecret secret(mot_de_passe);
    plateforme::effacer_texte(mot_de_passe);
    co_await deconnecter(*client);
    auto analysee = url_whatwg::analyser_url(url);
    if (!analysee) co_return echec(fmt::format("URL invalide : {}", analysee.error()));
    ConfigConnexion config{analysee->href, std::move(secret)};
    co_await obs::demarrer_connexion(client, std::move(app), std::move(config));
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<void>> obs_deconnecter(std::shared_ptr<ObsClient> client) {
    co_await deconnecter(*client);
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<ListeScenes>> obs_lister_scenes(std::shared_ptr<ObsClient> client) {
    auto scenes = co_await production::interroger(*client, "GetSceneList", obs::decoder_reponse_scenes);
    if (!scenes) co_return echec(std::move(scenes.error()));
    ListeScenes liste;
    for (auto& scene : scenes->scenes) liste.scenes.push_back(std::move(scene.sceneName));
    liste.sceneActive = std::move(scenes->currentProgramSceneName);
    co_return liste;
}

asio::awaitable<Resultat<void>> obs_changer_scene(std::shared_ptr<ObsClient> client, std::string nom_scene) {
    Json donnees = Json::object();
    donnees["sceneName"] = std::move(nom_scene);
    co_return co_await production::agir(*client, "SetCurrentProgramScene", std::move(donnees));
}

void enregistrer_commandes(Registre& registre) {
    registre.tache<Commandes, "obs_connecter">(&obs_connecter);
    registre.tache<Commandes, "obs_deconnecter">(&obs_deconnecter);
    registre.tache<Commandes, "obs_lister_scenes">(&obs_lister_scenes);
    registre.tache<Commandes, "obs_changer_scene">(&obs_changer_scene);
}

}  // namespace obs_connexion
