#include "features/streaming/commandes.hpp"

#include "features/streaming/contrat.hpp"
#include "features/streaming/reponses.hpp"
#include "lib/journal.hpp"
#include "obs/production.hpp"

namespace streaming {

asio::awaitable<Resultat<void>> obs_ecrire_config_stream(std::shared_ptr<ObsClient> client, std::string type_service,
                                                         Json parametres) {
    // The settings hold the stream key: only the service type reaches the log.
    journal::info(cible, "[OBS] SetStreamServiceSettings demandé (service='{}', parametres=[REDACTÉ])", type_service);
    Json donnees = Json::object();
    donnees["streamServiceType"] = std::move(type_service);
    donnees["streamServiceSettings"] = std::move(parametres);
    co_return co_await production::agir(*client, "SetStreamServiceSettings", std::move(donnees));
}

asio::awaitable<Resultat<ConfigStream>> obs_lire_config_stream(std::shared_ptr<ObsClient> client) {
    auto reponse = co_await production::interroger(*client, "GetStreamServiceSettings", decoder_stream_service_settings);
    if (!reponse) co_return echec(std::move(reponse.error()));
    co_return config_stream(std::move(*reponse));
}

asio::awaitable<Resultat<StatistiquesStream>> obs_stats_stream(std::shared_ptr<ObsClient> client) {
    auto stats = co_await production::interroger(*client, "GetStats", decoder_stats);
    if (!stats) co_return echec(std::move(stats.error()));
    auto statut = co_await production::interroger(*client, "GetStreamStatus", decoder_stream_status);
    if (!statut) co_return echec(std::move(statut.error()));
    co_return statistiques_stream(*stats, *statut);
}

asio::awaitable<Resultat<StatutStream>> obs_statut_stream(std::shared_ptr<ObsClient> client) {
    auto statut = co_await production::interroger(*client, "GetStreamStatus", decoder_stream_status);
    if (!statut) co_return echec(std::move(statut.error()));
    co_return statut_stream(*statut);
}

asio::awaitable<Resultat<void>> obs_stop_stream(std::shared_ptr<ObsClient> client) {
    co_return co_await production::agir_journalise(*client, cible, "StopStream");
}

asio::awaitable<Resultat<void>> obs_start_stream(std::shared_ptr<ObsClient> client) {
    co_return co_await production::agir_journalise(*client, cible, "StartStream");
}

void enregistrer_commandes(Registre& registre) {
    registre.tache<Commandes, "obs_ecrire_config_stream">(&obs_ecrire_config_stream);
    registre.tache<Commandes, "obs_lire_config_stream">(&obs_lire_config_stream);
    registre.tache<Commandes, "obs_stats_stream">(&obs_stats_stream);
    registre.tache<Commandes, "obs_statut_stream">(&obs_statut_stream);
    registre.tache<Commandes, "obs_stop_stream">(&obs_stop_stream);
    registre.tache<Commandes, "obs_start_stream">(&obs_start_stream);
}

}  // namespace streaming
