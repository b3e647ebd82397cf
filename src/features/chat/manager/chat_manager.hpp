#pragma once
// The live chat's one piece of shared state. Six cells, each its own reference-counted object behind its
// own asynchronous mutex, so that a task can be given one cell without the others; no code holds two at
// once. The chat's tasks get only `connecte`, `cache_avatars` and `demandes_avatars`; the commands and
// the stop keep the senders and the task handles.
//
// Started chat: `commandes` holds the sender of the command channel whose receiver is the reconnect loop,
// whether or not a connection is up. Connected chat: `connecte` is true from the moment a connection has
// written its JOIN line until it ends.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "lib/asio.hpp"
#include "lib/horloge.hpp"
#include "lib/mutex_async.hpp"
#include "lib/commandes/etats.hpp"
#include "features/chat/manager/canaux.hpp"

namespace chat {

// What the command channel carries to the connection: a text to send as a chat message, or the end.
struct Envoyer {
    std::string texte;
};
struct Deconnecter {};
using CommandeChat = std::variant<Envoyer, Deconnecter>;

// Unbounded channels: a send never waits; it fails only once the receiver is gone.
using EmetteurCommandes = EmetteurCanal<CommandeChat>;
using RecepteurCommandes = RecepteurCanal<CommandeChat>;
using EmetteurDemandes = EmetteurCanal<std::string>;
using RecepteurDemandes = RecepteurCanal<std::string>;

using CacheAvatars = std::map<std::string, std::string, std::less<>>;  // user id → picture address

// Durations of the chat. The program keeps the defaults; tests shorten them.
struct ReglagesChat {
    std::chrono::milliseconds unite_attente{1000};         // one second of the reconnection back-off
    std::chrono::milliseconds delai_ouverture{10000};      // WebSocket opening (name, TCP, TLS, upgrade)
    std::chrono::milliseconds periode_ping{180000};        // our keep-alive PING
    std::chrono::milliseconds delai_pong{15000};           // a PING without PONG by then: connection lost
    std::chrono::milliseconds silence_max{360000};         // nothing read for that long: connection lost
    std::chrono::milliseconds periode_avatars{2000};       // batches of picture look-ups
    std::chrono::milliseconds reessai_avatars{600000};     // a failed look-up is not retried sooner
    std::shared_ptr<Horloge> horloge = horloge_systeme();  // what every wait of the chat reads
};

}  // namespace chat

class ChatManager {
public:
    static std::shared_ptr<ChatManager> nouveau(chat::ReglagesChat reglages = {});

    std::shared_ptr<Cellule<std::optional<chat::EmetteurCommandes>>> commandes;
    std::shared_ptr<Cellule<bool>> connecte;
    std::shared_ptr<Cellule<std::optional<chat::TacheChat>>> tache_connexion;
    std::shared_ptr<Cellule<std::optional<chat::EmetteurDemandes>>> demandes_avatars;
    std::shared_ptr<Cellule<std::optional<chat::TacheChat>>> tache_avatars;
    std::shared_ptr<Cellule<chat::CacheAvatars>> cache_avatars;

    chat::ReglagesChat reglages;

    // One start or stop at a time: two starts that overlap could otherwise leave a loop and a fetcher
    // that no stop reaches.
    MutexAsync serie;
};

template <>
struct RoleEtat<ChatManager> {
    static constexpr std::string_view cle = "state";
};
