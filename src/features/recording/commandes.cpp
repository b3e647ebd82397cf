#include "features/recording/commandes.hpp"

#include "features/recording/contrat.hpp"
#include "features/recording/reponses.hpp"
#include "obs/production.hpp"

namespace recording {

asio::awaitable<Resultat<void>> obs_start_record(std::shared_ptr<ObsClient> client) {
    co_return co_await production::agir_journalise(*client, cible, "StartRecord");
}

asio::awaitable<Resultat<void>> obs_stop_record(std::shared_ptr<ObsClient> client) {
    co_return co_await production::agir_journalise(*client, cible, "StopRecord");
}

asio::awaitable<Resultat<void>> obs_pause_record(std::shared_ptr<ObsClient> client) {
    co_return co_await production::agir_journalise(*client, cible, "PauseRecord");
}

asio::awaitable<Resultat<void>> obs_reprendre_record(std::shared_ptr<ObsClient> client) {
    co_return co_await production::agir_journalise(*client, cible, "ResumeRecord");
}

asio::awaitable<Resultat<StatutRecord>> obs_statut_record(std::shared_ptr<ObsClient> client) {
    auto reponse = co_await production::interroger(*client, "GetRecordStatus", decoder_record_status);
    if (!reponse) co_return echec(std::move(reponse.error()));
    co_return statut_record(*reponse);
}

void enregistrer_commandes(Registre& registre) {
    registre.tache<Commandes, "obs_start_record">(&obs_start_record);
    registre.tache<Commandes, "obs_stop_record">(&obs_stop_record);
    registre.tache<Commandes, "obs_pause_record">(&obs_pause_record);
    registre.tache<Commandes, "obs_reprendre_record">(&obs_reprendre_record);
    registre.tache<Commandes, "obs_statut_record">(&obs_statut_record);
    registre.tache<Commandes, "obs_lire_parametre_profil">(&obs_lire_parametre_profil);
    registre.tache<Commandes, "obs_ecrire_parametre_profil">(&obs_ecrire_parametre_profil);
    registre.tache<Commandes, "obs_lire_dossier_record">(&obs_lire_dossier_record);
    registre.tache<Commandes, "obs_definir_dossier_record">(&obs_definir_dossier_record);
}

}  // namespace recording
