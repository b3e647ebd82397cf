#pragma once
// One obs-websocket connection with OBS, from the opening of the WebSocket to its end: the four-step
// handshake (connection, Hello, Identify with the authentication string, Identified), the installation in
// the client's cells, then the loop that writes queued requests, completes reply slots, forwards events
// and answers pings, until a stop, a close or a loss of the connection.
//
// Runs inside the supervisor's task, on its strand: the only reader and writer of the socket.
// Error result: the connection never reached Identified, and nothing was installed. Success: it was
// identified and has ended; `connecte`, `emetteur` and `reponses_en_attente` have been reset.

#include <string>

#include "hote/app_handle.hpp"
#include "obs/client/obs_client.hpp"

namespace obs {

struct CellulesSession {
    std::shared_ptr<Cellule<bool>> connecte;
    std::shared_ptr<Cellule<std::optional<EmetteurTextes>>> emetteur;
    std::shared_ptr<Cellule<ReponsesEnAttente>> reponses_en_attente;
};

asio::awaitable<Resultat<void>> session_websocket(std::string url, TexteSecret mot_de_passe, AppHandle& app,
                                                  RecepteurArret& arret, const CellulesSession& cellules,
                                                  const Reglages& reglages);

// Resets the three cells, in the order connecte, emetteur, reponses_en_attente.
asio::awaitable<void> reinitialiser_cellules(const CellulesSession& cellules);

}  // namespace obs
