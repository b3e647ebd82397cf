#pragma once
// The page's hold on the OBS connection and its program scene: obs_connecter, obs_deconnecter,
// obs_lister_scenes, obs_changer_scene. None of them logs.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/obs_connexion/reponses.hpp"
#include "hote/app_handle.hpp"
#include "lib/commandes/registre.hpp"
#include "obs/client/obs_client.hpp"

namespace obs_connexion {

// Disconnects, checks the address ("URL invalide : {raison}"), stores the settings, sends "en-cours",
// starts the supervisor and answers null at once. Overlapping calls leave one supervisor running: each
// new one stops the one before it.
asio::awaitable<Resultat<void>> obs_connecter(std::shared_ptr<ObsClient> client, std::shared_ptr<AppHandle> app,
                                              std::string url, std::string mot_de_passe);
asio::awaitable<Resultat<void>> obs_deconnecter(std::shared_ptr<ObsClient> client);
asio::awaitable<Resultat<ListeScenes>> obs_lister_scenes(std::shared_ptr<ObsClient> client);
asio::awaitable<Resultat<void>> obs_changer_scene(std::shared_ptr<ObsClient> client, std::string nom_scene);

void enregistrer_commandes(Registre& registre);

}  // namespace obs_connexion
