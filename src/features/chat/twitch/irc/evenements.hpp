#pragma once
// The payloads of the chat's events to the page, with their JSON form (keys in the order written here).
// The platform field is always "twitch".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"

namespace chat {

inline constexpr std::string_view evenement_connexion = "chat:connexion";
inline constexpr std::string_view evenement_message = "chat:message";
inline constexpr std::string_view evenement_presence = "chat:presence";
inline constexpr std::string_view evenement_avatar = "chat:avatar";

inline constexpr std::string_view plateforme_twitch = "twitch";

struct BadgeChat {
    std::string type;     // the badge set, before the "/"
    std::string version;  // after the "/"
};

// One occurrence of one emote; `start` and `end` are the tag's own positions (first and last included).
struct EmoteChat {
    std::string id;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::string url;
};

struct MessageChat {
    std::string id;
    std::string user_id;
    std::string login;
    std::string display_name;
    std::string couleur;
    std::string texte;
    std::vector<BadgeChat> badges;
    std::vector<EmoteChat> emotes;
    std::optional<std::string> avatar_url;  // left out of the JSON when absent
    std::int64_t timestamp = 0;             // milliseconds since the Unix epoch
};

struct PresenceChat {
    std::string user_id;
    std::string login;
    std::string display_name;
    std::int64_t timestamp = 0;
};

struct AvatarChat {
    std::string user_id;
    std::string avatar_url;
};

Json vers_json(const MessageChat& message);
Json vers_json(const PresenceChat& presence);
Json vers_json(const AvatarChat& avatar);
// {"plateforme": "twitch", "etat": etat}: "en_cours", "connecte", "erreur" or "deconnecte".
Json etat_connexion_chat(std::string_view etat);

PresenceChat presence_de(const MessageChat& message);

}  // namespace chat
