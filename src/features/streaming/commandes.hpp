#pragma once
// The page's hold on OBS's stream output: the stream service settings (written and read; their content
// never reaches the log), start and stop (logged "[OBS] {type} demandé", then "… échoué : {}" or
// "… OK"), the stream's status and the statistics card's combined figures.

#include <memory>
#include <string>

#include "features/streaming/reponses.hpp"
#include "lib/asio.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "obs/client/obs_client.hpp"

namespace streaming {

inline constexpr std::string_view cible = "qiv_deck_2026_lib::features::streaming";

// `parametres` is any JSON value (null included), sent unchanged.
asio::awaitable<Resultat<void>> obs_ecrire_config_stream(std::shared_ptr<ObsClient> client, std::string type_service,
                                                         Json parametres);
// ConfigStream: {"typeService", "parametres"}
asio::awaitable<Resultat<ConfigStream>> obs_lire_config_stream(std::shared_ptr<ObsClient> client);
// StatistiquesStream: "GetStats", then "GetStreamStatus", one after the other; no partial answer.
asio::awaitable<Resultat<StatistiquesStream>> obs_stats_stream(std::shared_ptr<ObsClient> client);
// StatutStream: {"actif", "octets", "duree" (ms), "congestion", "reconnect"}
asio::awaitable<Resultat<StatutStream>> obs_statut_stream(std::shared_ptr<ObsClient> client);
asio::awaitable<Resultat<void>> obs_stop_stream(std::shared_ptr<ObsClient> client);
asio::awaitable<Resultat<void>> obs_start_stream(std::shared_ptr<ObsClient> client);

void enregistrer_commandes(Registre& registre);

}  // namespace streaming
