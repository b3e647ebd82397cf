#pragma once
// One obs-websocket connection with OBS, from the opening of the WebSocket to its end: the four-step
// handshake (connection, Hello, Identify with the authentication string, Identified), the installation in
// the client's state, then the loop that writes queued requests, completes waiting requests with OBS's
// replies, forwards events, pings OBS when it has been silent and gives it up when it stays silent, until
// a stop, a close or a loss of the connection.
//
// Runs inside its supervisor's task, on the client's thread: the only reader and writer of the socket.
// Failure: the connection never reached Identified, nothing was installed. Success: it was identified and
// has ended, and every request it carried has ended with it.

#include <expected>
#include <string>

#include "hote/app_handle.hpp"
#include "obs/client/etat_client.hpp"
#include "obs/client/textes.hpp"

namespace obs {

asio::awaitable<std::expected<void, EchecSession>> session_websocket(ObsClient& client, Superviseur& superviseur,
                                                                     AppHandle& app, std::string url,
                                                                     TexteSecret mot_de_passe);

}  // namespace obs
