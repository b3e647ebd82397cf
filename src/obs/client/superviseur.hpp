#pragma once
// The connection supervisor: one task per `obs_connecter`, which runs a session, and when it has ended
// waits and runs another, with a delay of 1, 2, 4, 8, 16 then 30 s (never reset within one supervisor).
// It tells the page how the connection goes with "obs:connexion": "en-cours" before every attempt,
// "erreur" after a failed attempt that is worth showing (not a failure to reach OBS), "deconnecte" at its
// own end (stop seen, or no settings). Aborted by `deconnecter`, it stops where it is and sends nothing.

#include <memory>
#include <string_view>

#include "hote/app_handle.hpp"
#include "obs/client/obs_client.hpp"
#include "obs/client/session.hpp"

namespace obs {

// True when an error text is a failure to reach OBS, retried without telling the page.
bool est_erreur_silencieuse(std::string_view texte);

// The waits of one supervisor, in seconds: 1, 2, 4, 8, 16, 30, 30…
class DelaiReconnexion {
public:
    std::uint64_t actuel() const { return secondes_; }
    void doubler() { secondes_ = std::min<std::uint64_t>(secondes_ * 2, 30); }

private:
    std::uint64_t secondes_ = 1;
};

// Starts the supervisor on a strand of `executeur` and answers its handle. `app` must outlive the task.
TacheSuperviseur lancer_superviseur(asio::any_io_executor executeur, AppHandle& app,
                                    std::shared_ptr<Cellule<std::optional<ConfigConnexion>>> config,
                                    RecepteurArret arret, CellulesSession cellules, Reglages reglages);

}  // namespace obs
