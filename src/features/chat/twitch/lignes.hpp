#pragma once
// The handler of one IRC line of the chat session: answers the server's keep-alive, notices a refused
// login, logs the few server replies that matter, and turns each chat message (PRIVMSG) into the events
// "chat:message" then "chat:presence". Viewers whose picture is not cached are queued for the avatar
// fetcher. Runs on the session's task, one line at a time; it never writes to the socket.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "features/chat/manager/chat_manager.hpp"
#include "hote/app_handle.hpp"
#include "lib/asio.hpp"

namespace chat {

inline constexpr std::string_view cible_chat = "qiv_deck_2026_lib::features::chat::twitch";

struct ResultatLigne {
    bool connexion_refusee = false;      // the server refused the IRC login
    std::optional<std::string> reponse;  // a line for the server ("PONG …\r\n"), sent by the session
};

// Milliseconds since the Unix epoch (0 for a clock set before it).
std::int64_t maintenant_systeme_ms();

struct ContexteLignes {
    AppHandle& app;
    std::shared_ptr<Cellule<CacheAvatars>> cache_avatars;
    std::shared_ptr<Cellule<std::optional<EmetteurDemandes>>> demandes_avatars;
    std::string base_emotes;  // where emote pictures are, without a trailing slash
    std::int64_t (*maintenant_ms)() = &maintenant_systeme_ms;
};

// `ligne` comes without its terminator and must outlive the call (the session awaits it).
asio::awaitable<ResultatLigne> traiter_ligne_irc(std::string_view ligne, const ContexteLignes& contexte);

}  // namespace chat
