#include "features/chat/twitch/irc/evenements.hpp"

namespace chat {

PresenceChat presence_de(const MessageChat& message) {
    return {.user_id = message.user_id, .login = message.login, .display_name = message.display_name,
            .timestamp = message.timestamp};
}

}  // namespace chat
