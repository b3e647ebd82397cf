#pragma once
// The connection supervisor: one task per `obs_connecter`, on the client's thread, which runs a session,
// and when it has ended waits and runs another, with a delay of 1, 2, 4, 8, 16 then 30 s (never reset
// within one supervisor). It tells the page how the connection goes with "obs:connexion": "en-cours" before
// every attempt, "erreur" after a failed attempt that is worth showing (not a failure to reach OBS),
// "deconnecte" at its own end when no settings are stored. Stopped by `deconnecter` or by the next
// `demarrer_connexion`, it ends at its next step and sends nothing.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "hote/app_handle.hpp"
#include "obs/client/obs_client.hpp"

namespace obs {

// The waits of one supervisor, in seconds: 1, 2, 4, 8, 16, 30, 30…
class DelaiReconnexion {
public:
    std::uint64_t actuel() const { return secondes_; }
    void doubler() { secondes_ = std::min<std::uint64_t>(secondes_ * 2, 30); }

private:
    std::uint64_t secondes_ = 1;
};

// Stores the settings (the previous password is wiped), sends "en-cours" and starts a supervisor; one
// still running (a connection started meanwhile) is stopped first. The task holds `app` until it ends;
// the client is held by its callers (its release stops and drops the task).
asio::awaitable<void> demarrer_connexion(std::shared_ptr<ObsClient> client, std::shared_ptr<AppHandle> app,
                                         ConfigConnexion config);

}  // namespace obs
