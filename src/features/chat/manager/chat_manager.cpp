#include "features/chat/manager/chat_manager.hpp"

asio::awaitable<void> arreter_chat_twitch(ChatManager& chat) {
    auto connecte = co_await chat.connecte.verrouiller();
    *connecte = false;
}
