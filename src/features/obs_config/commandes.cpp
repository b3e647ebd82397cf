#include "features/obs_config/commandes.hpp"

#include "features/obs_config/config_websocket.hpp"
#include "features/obs_config/contrat.hpp"

namespace obs_config {

asio::awaitable<Resultat<ConfigWebsocket>> obs_lire_config_websocket() {
    // A few small files: read in place, like the environment.
    co_return lire_config_websocket(localiser_config_websocket(lieux_obs()));
}

void enregistrer_commandes(Registre& registre) { registre.tache<Commandes, "obs_lire_config_websocket">(&obs_lire_config_websocket); }

}  // namespace obs_config
