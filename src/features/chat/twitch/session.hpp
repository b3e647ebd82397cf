#pragma once
// One connection to the Twitch chat, from the opening of the WebSocket to its end: the four login lines
// (CAP REQ, PASS, NICK, JOIN), then three sources served until the connection ends: the frames of the
// server (cut into lines for the line handler, whose replies it sends), the command channel (texts to
// send, or the end) and the keep-alive (our PING every `periode_ping`).
//
// A connection that falls silent without closing is noticed: no PONG within `delai_pong` of our PING,
// or nothing read for `silence_max`, ends it like a lost connection.
//
// Runs inside the reconnect loop's task, on its strand: the only reader and writer of the socket.
// Result: an error text when the opening failed or the server refused the login ("Authentification IRC
// échouée — reconnectez-vous à Twitch"); otherwise the connection has ended and `connecte` is false
// again. `arret` is raised when it ended on a `Deconnecter` command.

#include <deque>
#include <memory>
#include <string>

#include "features/chat/manager/chat_manager.hpp"
#include "features/chat/twitch/identifiants.hpp"
#include "hote/app_handle.hpp"
#include "lib/asio.hpp"
#include "lib/resultat.hpp"

namespace chat {

inline constexpr std::string_view erreur_authentification = "Authentification IRC échouée — reconnectez-vous à Twitch";

// The manager's cells that the chat's tasks receive.
struct CellulesChat {
    std::shared_ptr<Cellule<bool>> connecte;
    std::shared_ptr<Cellule<CacheAvatars>> cache_avatars;
    std::shared_ptr<Cellule<std::optional<EmetteurDemandes>>> demandes_avatars;
};

struct EntreesSession {
    const TokensTwitch& tokens;
    AppHandle& app;
    bool& arret;
    RecepteurCommandes& commandes;
    // Texts taken from the channel while no connection was up: they go out first, in order.
    std::deque<std::string>& reportes;
    const CellulesChat& cellules;
    const ReglagesChat& reglages;
};

asio::awaitable<Resultat<void>> session_irc_twitch(EntreesSession entrees);

}  // namespace chat
