#pragma once
// obs_lire_config_websocket: OBS's own WebSocket settings, for a connection without typing them.

#include "features/obs_config/config_websocket.hpp"
#include "lib/commandes/registre.hpp"

namespace obs_config {

asio::awaitable<Resultat<ConfigWebsocket>> obs_lire_config_websocket();

void enregistrer_commandes(Registre& registre);

}  // namespace obs_config
