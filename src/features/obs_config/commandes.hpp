#pragma once
// obs_lire_config_websocket: OBS's own WebSocket settings, for a connection without typing them.

#include "lib/commandes/registre.hpp"

namespace obs_config {

asio::awaitable<Resultat<Json>> obs_lire_config_websocket();

void enregistrer_commandes(Registre& registre);

}  // namespace obs_config
