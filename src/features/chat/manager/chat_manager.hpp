#pragma once
// The live chat's shared state: each cell behind its own asynchronous mutex.

#include <memory>

#include "lib/asio.hpp"
#include "lib/mutex_async.hpp"

class ChatManager {
public:
    static std::shared_ptr<ChatManager> nouveau() { return std::make_shared<ChatManager>(); }

    Cellule<bool> connecte;
};

// Stops a running chat connection; on a chat that is not running it finds nothing to stop.
asio::awaitable<void> arreter_chat_twitch(ChatManager& chat);
