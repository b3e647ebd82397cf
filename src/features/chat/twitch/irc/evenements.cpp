#include "features/chat/twitch/irc/evenements.hpp"

namespace chat {

Json vers_json(const MessageChat& message) {
    Json badges = Json::array();
    for (const auto& badge : message.badges) badges.push_back(Json{{"type", badge.type}, {"version", badge.version}});
    Json emotes = Json::array();
    for (const auto& emote : message.emotes) {
        emotes.push_back(Json{{"id", emote.id}, {"start", emote.start}, {"end", emote.end}, {"url", emote.url}});
    }
    Json objet{{"plateforme", plateforme_twitch},
               {"id", message.id},
               {"user_id", message.user_id},
               {"login", message.login},
               {"display_name", message.display_name},
               {"couleur", message.couleur},
               {"texte", message.texte},
               {"badges", std::move(badges)},
               {"emotes", std::move(emotes)}};
    if (message.avatar_url) objet["avatar_url"] = *message.avatar_url;
    objet["timestamp"] = message.timestamp;
    return objet;
}

Json vers_json(const PresenceChat& presence) {
    return Json{{"plateforme", plateforme_twitch},
                {"user_id", presence.user_id},
                {"login", presence.login},
                {"display_name", presence.display_name},
                {"timestamp", presence.timestamp}};
}

Json vers_json(const AvatarChat& avatar) {
    return Json{{"plateforme", plateforme_twitch}, {"user_id", avatar.user_id}, {"avatar_url", avatar.avatar_url}};
}

Json etat_connexion_chat(std::string_view etat) { return Json{{"plateforme", plateforme_twitch}, {"etat", etat}}; }

PresenceChat presence_de(const MessageChat& message) {
    return {message.user_id, message.login, message.display_name, message.timestamp};
}

}  // namespace chat
