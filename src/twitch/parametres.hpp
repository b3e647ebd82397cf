#pragma once
// Where the Twitch requests go and who the program says it is. Twitch's own addresses are the defaults;
// tests and mirrors change them only through the environment, never through the page:
//   QIV_TWITCH_OAUTH_BASE  (default "https://id.twitch.tv/oauth2")
//   QIV_TWITCH_HELIX_BASE  (default "https://api.twitch.tv/helix")
//   QIV_TWITCH_CLIENT_ID   (else the settings file's "twitch-client-id", which the Twitch card writes;
//                           no Client-Id is built in)
//   QIV_TWITCH_CHAT_URL    (default "wss://irc-ws.chat.twitch.tv:443", the chat's WebSocket endpoint)
//   QIV_TWITCH_CHAT_SERVEUR (default "tmi.twitch.tv", the server name of the chat's keep-alive PING)
//   QIV_TWITCH_EMOTES_BASE (default "https://static-cdn.jtvnw.net", where emote pictures are)
// A base must be https, or http toward a loopback host (the chat: wss, or ws toward a loopback host); a
// Client-Id is letters and digits; a server name is letters, digits, dots and hyphens. A value that does
// not qualify is ignored (one warning) and the default is used. The program is a public OAuth client: it
// holds no client secret.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lib/contrat/forme.hpp"

namespace twitch {

inline constexpr std::string_view variable_base_oauth = "QIV_TWITCH_OAUTH_BASE";
inline constexpr std::string_view variable_base_helix = "QIV_TWITCH_HELIX_BASE";
inline constexpr std::string_view variable_client_id = "QIV_TWITCH_CLIENT_ID";
inline constexpr std::string_view variable_adresse_chat = "QIV_TWITCH_CHAT_URL";
inline constexpr std::string_view variable_serveur_chat = "QIV_TWITCH_CHAT_SERVEUR";
inline constexpr std::string_view variable_base_emotes = "QIV_TWITCH_EMOTES_BASE";

inline constexpr std::string_view base_oauth_defaut = "https://id.twitch.tv/oauth2";
inline constexpr std::string_view base_helix_defaut = "https://api.twitch.tv/helix";
inline constexpr std::string_view adresse_chat_defaut = "wss://irc-ws.chat.twitch.tv:443";
inline constexpr std::string_view serveur_chat_defaut = "tmi.twitch.tv";
inline constexpr std::string_view base_emotes_defaut = "https://static-cdn.jtvnw.net";

struct ParametresTwitch {
    std::string base_oauth;  // no trailing slash; paths ("/device", "/token"…) are appended
    std::string base_helix;  // no trailing slash
    std::string client_id;
    std::string adresse_chat;  // no trailing slash
    std::string serveur_chat;
    std::string base_emotes;   // no trailing slash
};

// Read at each call, so that a test may point one run at its fake.
ParametresTwitch parametres_twitch();

// Where the Client-Id in use comes from: the environment wins over the settings file.
enum class OrigineClientId { environnement, reglages, absent };
BOOST_DESCRIBE_ENUM(OrigineClientId, environnement, reglages, absent)
OrigineClientId origine_client_id();

// How the settings file's Client-Id is read, given once by the composition root (the settings belong to
// the page's store). Without it, only the environment counts.
void definir_lecteur_client_id(std::function<std::optional<std::string>()> lecteur);

// The end of an error text when no Client-Id is known: nothing was sent to Twitch.
inline constexpr std::string_view texte_client_id_manquant =
    "Client-Id Twitch manquant : saisissez celui de l'application dans la carte Twitch, ou définissez QIV_TWITCH_CLIENT_ID";

// What an overriding base must look like; the accepted form without its trailing slashes.
std::optional<std::string> base_acceptable(std::string_view valeur);
std::optional<std::string> adresse_chat_acceptable(std::string_view valeur);
bool client_id_acceptable(std::string_view valeur) noexcept;
bool serveur_chat_acceptable(std::string_view valeur) noexcept;

// The scopes the program asks for and needs, in this order.
inline constexpr std::array<std::string_view, 13> scopes_requis{
    "channel:manage:broadcast",      "user:read:email",           "chat:read",
    "chat:edit",                     "channel:manage:moderators", "channel:manage:vips",
    "moderator:manage:banned_users", "moderator:read:followers",  "moderator:read:moderators",
    "moderator:read:vips",           "moderator:read:banned_users", "channel:read:subscriptions",
    "bits:read",
};

// The 13 scopes joined by single blanks.
std::string texte_scopes();

}  // namespace twitch
