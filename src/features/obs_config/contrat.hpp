#pragma once
// OBS's own WebSocket settings.
// The page's commands here, each declared once: its name, its JSON arguments, its answer.

#include "features/obs_config/config_websocket.hpp"
#include "lib/contrat/commande.hpp"

namespace obs_config {

using Commandes = contrat::Commandes<
    contrat::Commande<"obs_lire_config_websocket", ConfigWebsocket>>;

}  // namespace obs_config
