#pragma once
// The OBS connection shared by every command that talks to OBS, and the operations the rest of the
// program uses: `envoyer_requete` (the only way to ask anything of OBS) and `deconnecter`; `obs_connecter`
// starts a connection with `obs::demarrer_connexion` (superviseur.hpp).
//
// One owner for the connection's state: the client's own thread, on which the state is read and written
// and on which the supervisor, its sessions and the socket run. Nothing of it sits behind a lock. A
// request is handed to that thread once, sent from there, and its caller is resumed with the reply as a
// continuation: on that thread without a hand-off when it was started there, in one hand-off to its own
// executor otherwise. One thread rather than a strand of the workers: the socket's wake-ups, the writer
// and the replies then follow one another without waking a worker each time.

#include <atomic>
#include <chrono>
#include <memory>
#include "lib/fil_possede.hpp"

#include <boost/asio/executor_work_guard.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "lib/asio.hpp"
#include "lib/horloge.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "lib/commandes/etats.hpp"
#include "obs/client/messages.hpp"
#include "obs/client/texte_secret.hpp"

// The settings of the last `obs_connecter`.
struct ConfigConnexion {
    std::string url;           // as normalised by the URL parser ("ws://127.0.0.1:4455/")
    TexteSecret mot_de_passe;  // empty: no password
};

namespace obs {

// Durations of the connection. Production keeps the defaults; tests shorten them or move an injected clock.
struct Reglages {
    std::chrono::milliseconds delai_reponse{10000};         // a request's wait for its reply
    std::chrono::milliseconds delai_identification{10000};  // WebSocket opening, then Hello to Identified
    std::chrono::milliseconds pause_identifie{300};         // between Identified and "connecte"
    std::chrono::milliseconds unite_attente{1000};          // one second of the reconnection back-off
    std::chrono::milliseconds intervalle_ping{10000};       // silence from OBS after which a ping goes out
    std::chrono::milliseconds delai_inactivite{30000};      // silence after which the connection counts as lost
    std::chrono::milliseconds delai_fin{2000};              // a stopped supervisor's time to end on its own
};

struct EtatClient;

}  // namespace obs

class ObsClient {
public:
    // `horloge`: the system's when none is given.
    static std::shared_ptr<ObsClient> nouveau(obs::Reglages reglages = {}, std::shared_ptr<Horloge> horloge = nullptr);

    ObsClient(obs::Reglages reglages, std::shared_ptr<Horloge> horloge);
    ~ObsClient();
    ObsClient(const ObsClient&) = delete;
    ObsClient& operator=(const ObsClient&) = delete;

    const obs::Reglages& reglages() const { return reglages_; }
    Horloge& horloge() const { return *horloge_; }

    // Coroutines of the client still running: its supervisors and their sessions. None once `deconnecter`
    // has returned.
    std::size_t taches_en_cours() const { return taches_.load(); }

    // For the client's own files. The client's thread, where its state, its supervisors and the socket
    // live (the caller's executor is not needed any more; kept for the callers that pass it).
    const asio::any_io_executor& brin(const asio::any_io_executor& appelant);
    const asio::any_io_executor& brin() const { return brin_; }
    // The state: only ever touched on the client's thread.
    obs::EtatClient& etat() { return *etat_; }
    std::atomic<std::size_t>& compteur_taches() { return taches_; }

private:
    // The client's own context: its pending tasks can be dropped before the state they refer to goes,
    // while the services that state's timers and sockets belong to still exist.
    class ContexteClient : public asio::io_context {
    public:
        ContexteClient() : asio::io_context(1) {}
        void abandonner_les_taches() { shutdown(); }
    };

    obs::Reglages reglages_;
    std::shared_ptr<Horloge> horloge_;
    std::unique_ptr<ContexteClient> contexte_;
    asio::executor_work_guard<asio::io_context::executor_type> garde_;
    asio::any_io_executor brin_;
    std::unique_ptr<obs::EtatClient> etat_;
    FilPossede fil_;
    std::atomic<std::size_t> taches_{0};
};

template <>
struct RoleEtat<ObsClient> {
    static constexpr std::string_view cle = "state";
};

// Ends the current connection and keeps the settings: the supervisor is stopped (a live session says
// goodbye to OBS with a close frame), requests waiting end with "Requête annulée (connexion fermée)", and
// it returns once the supervisor has ended, or after `reglages.delai_fin` when it has not (the connection
// is then cut, and that end awaited as long again). Never fails; logs only what the session logs.
asio::awaitable<void> deconnecter(ObsClient& client);

// Sends one request and waits (`reglages.delai_reponse`, 10 s) for its reply. `donnees` becomes the
// request's `requestData` (callers pass an object, `{}` without fields); none or JSON null leaves it out.
// Success: the reply of a request that OBS carried out. Failure texts: "Non connecté à OBS", "Requête
// annulée (connexion fermée)", "Timeout : OBS n'a pas répondu en 10s", "Requête {type} échouée : {comment}",
// "Sérialisation requête : {}". Writes no log, emits no event; ends at its reply, its deadline or the end of
// the connection, whatever its caller does meanwhile.
asio::awaitable<Resultat<DonneesReponseRequete>> envoyer_requete(ObsClient& client, std::string_view type_requete,
                                                                 std::optional<Json> donnees = std::nullopt);
