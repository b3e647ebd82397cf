#pragma once
// The page's hold on OBS's recording output: start, stop, pause, resume and status (the four actions
// log "[OBS] {type} demandé", then "… échoué : {}" or "… OK"), and the current profile's settings and
// recording folder (silent).

#include <memory>
#include <string>

#include "features/recording/reponses.hpp"
#include "lib/asio.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "obs/client/obs_client.hpp"

namespace recording {

inline constexpr std::string_view cible = "qiv_deck_2026_lib::features::recording";

asio::awaitable<Resultat<void>> obs_start_record(std::shared_ptr<ObsClient> client);
asio::awaitable<Resultat<void>> obs_stop_record(std::shared_ptr<ObsClient> client);
asio::awaitable<Resultat<void>> obs_pause_record(std::shared_ptr<ObsClient> client);
asio::awaitable<Resultat<void>> obs_reprendre_record(std::shared_ptr<ObsClient> client);
// StatutRecord: {"actif", "octets", "duree" (ms), "pause"}
asio::awaitable<Resultat<StatutRecord>> obs_statut_record(std::shared_ptr<ObsClient> client);

// One setting of the current profile, read or written as text ("" when OBS holds none).
asio::awaitable<Resultat<std::string>> obs_lire_parametre_profil(std::shared_ptr<ObsClient> client,
                                                                 std::string categorie, std::string nom);
asio::awaitable<Resultat<void>> obs_ecrire_parametre_profil(std::shared_ptr<ObsClient> client, std::string categorie,
                                                            std::string nom, std::string valeur);
// The recording folder ("" when OBS holds none).
asio::awaitable<Resultat<std::string>> obs_lire_dossier_record(std::shared_ptr<ObsClient> client);
// "SetRecordDirectory"; an OBS that does not know that request (obs-websocket before 5.3, OBS 29) gets
// the folder written into the profile setting that its current output mode records to.
asio::awaitable<Resultat<void>> obs_definir_dossier_record(std::shared_ptr<ObsClient> client, std::string dossier);

void enregistrer_commandes(Registre& registre);

}  // namespace recording
