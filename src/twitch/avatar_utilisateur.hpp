#pragma once
// A Twitch user's profile picture, as the page receives it.

#include <string>

#include "lib/contrat/forme.hpp"

namespace twitch {

struct AvatarUtilisateur {
    std::string user_id;
    std::string avatar_url;  // empty when Twitch gives none
};
BOOST_DESCRIBE_STRUCT(AvatarUtilisateur, (), (user_id, avatar_url))

}  // namespace twitch
