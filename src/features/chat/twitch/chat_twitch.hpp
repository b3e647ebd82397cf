#pragma once
// The Twitch operations behind the chat commands: start, stop and send.

#include <memory>
#include <string>

#include "features/chat/manager/chat_manager.hpp"
#include "features/chat/twitch/identifiants.hpp"
#include "hote/app_handle.hpp"
#include "lib/resultat.hpp"
#include "reseau/http_client_partage.hpp"

namespace chat {

inline constexpr std::string_view erreur_non_connecte = "Chat non connecté";
inline constexpr std::string_view erreur_canal_ferme = "Canal chat fermé";

// Stops whatever chat runs, reads the credentials, then starts the avatar fetcher and the reconnect loop
// and returns at once: the connection's progress reaches the page as "chat:connexion" events. One start
// or stop at a time (the manager's `serie`). A credential error leaves the chat stopped.
asio::awaitable<Resultat<void>> demarrer_chat_twitch(std::shared_ptr<AppHandle> app, std::shared_ptr<HttpClientPartage> http,
                                                     ChatManager& manager);

// The start once the credentials are read: channels, fetcher, loop. For an operation of the manager's
// `serie` that has stopped the chat.
asio::awaitable<void> installer_chat_twitch(std::shared_ptr<AppHandle> app, std::shared_ptr<HttpClientPartage> http,
                                            ChatManager& manager, TokensTwitch tokens);

// Asks the connection to close, aborts both tasks, empties the senders and clears `connecte`, in the
// manager's `serie`, after any start or stop asked before. Never fails; on a stopped chat it finds nothing
// to do. Sends no event.
asio::awaitable<void> arreter_chat_twitch(ChatManager& manager);
// The same stop, for an operation already running in the manager's `serie`.
asio::awaitable<void> arreter_taches_chat(ChatManager& manager);

// Queues a text for the connection (sent once logged in). "Chat non connecté" without a started chat,
// "Canal chat fermé" when its loop has ended by itself.
asio::awaitable<Resultat<void>> envoyer_message_twitch(ChatManager& manager, std::string texte);

}  // namespace chat
