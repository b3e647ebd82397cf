#pragma once
// The OBS connection state shared by every command that talks to OBS, and the two operations the rest
// of the program uses: `envoyer_requete` (the only way to ask anything of OBS) and `deconnecter`.
//
// Six cells, each its own reference-counted object behind its own asynchronous mutex (FIFO). No lock is
// held across a wait on the network or on OBS. One path holds two cells at once: a request that finds
// no sender keeps `emetteur` while it withdraws its slot from `reponses_en_attente`. `deconnecter` takes
// them one at a time in the order arret, tache, emetteur, connecte, reponses_en_attente; the ends of a
// session and of the supervisor in the order connecte, emetteur, reponses_en_attente.
//
// The socket belongs to the supervisor's task (supervisor.hpp): commands only queue texts through
// `emetteur` and wait on their reply slot.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <boost/asio/cancellation_signal.hpp>

#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/mutex_async.hpp"
#include "lib/resultat.hpp"
#include "obs/client/canaux.hpp"
#include "obs/client/messages.hpp"
#include "obs/client/texte_secret.hpp"

// The settings of the last `obs_connecter`.
struct ConfigConnexion {
    std::string url;           // as normalised by the URL parser ("ws://127.0.0.1:4455/")
    TexteSecret mot_de_passe;  // empty: no password
};

namespace obs {

using EmetteurTextes = EmetteurCanal<std::string>;
using ReponsesEnAttente = std::unordered_map<std::string, EmetteurReponse<DonneesReponseRequete>>;

// The handle of a supervisor task: aborting it cancels the task at its next suspension point.
struct TacheSuperviseur {
    asio::any_io_executor executeur;  // the task's strand
    std::shared_ptr<asio::cancellation_signal> signal;

    void abandonner() const;
};

// Durations of the connection. Production keeps the defaults; tests shorten them.
struct Reglages {
    std::chrono::milliseconds delai_reponse{10000};        // a request's wait for its reply
    std::chrono::milliseconds delai_identification{10000};  // WebSocket opening, then Hello to Identified
    std::chrono::milliseconds pause_identifie{300};         // between Identified and "connecte"
    std::chrono::milliseconds unite_attente{1000};          // one second of the reconnection back-off
};

}  // namespace obs

class ObsClient {
public:
    static std::shared_ptr<ObsClient> nouveau(obs::Reglages reglages = {});

    std::shared_ptr<Cellule<std::optional<obs::EmetteurArret>>> arret;
    std::shared_ptr<Cellule<bool>> connecte;
    std::shared_ptr<Cellule<std::optional<obs::EmetteurTextes>>> emetteur;
    std::shared_ptr<Cellule<obs::ReponsesEnAttente>> reponses_en_attente;
    std::shared_ptr<Cellule<std::optional<ConfigConnexion>>> config;
    std::shared_ptr<Cellule<std::optional<obs::TacheSuperviseur>>> tache;

    obs::Reglages reglages;

    // The deadlines of the requests in flight: one timer for all of them.
    std::shared_ptr<obs::Echeancier> echeances;

    // Serialises `obs_connecter` and `obs_deconnecter`, so that overlapping calls never leave a
    // supervisor that no disconnect can reach.
    MutexAsync serie_connexion;
};

// Ends the current connection: signals and aborts the supervisor, clears the connection's cells, keeps
// the settings. Never fails, logs and emits nothing, waits for nothing but the cells' locks.
asio::awaitable<void> deconnecter(ObsClient& client);

// Sends one request and waits (`reglages.delai_reponse`, 10 s) for its reply. `donnees` becomes the
// request's `requestData` (callers pass an object, `{}` without fields); none or JSON null leaves it out.
// Success: the reply of a request that OBS carried out. Failure texts: "Non connecté à OBS", "Connexion
// OBS fermée", "Requête annulée (connexion fermée)", "Timeout : OBS n'a pas répondu en 10s",
// "Requête {type} échouée : {comment}", "Sérialisation requête : {}". Writes no log, emits no event.
asio::awaitable<Resultat<DonneesReponseRequete>> envoyer_requete(ObsClient& client, std::string_view type_requete,
                                                                 std::optional<Json> donnees = std::nullopt);

namespace obs {

// Takes a cell's lock (at once, without a round trip through the executor, when it is free).
template <class T>
asio::awaitable<typename Cellule<T>::Acces> prendre(Cellule<T>& cellule) {
    return cellule.verrouiller();
}

}  // namespace obs
