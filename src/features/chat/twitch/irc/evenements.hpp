#pragma once
// The payloads of the chat's events to the page: their keys in the order written here. The platform is
// always "twitch".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/contrat/forme.hpp"
#include "lib/json.hpp"

namespace chat {

enum class PlateformeChat { twitch };
BOOST_DESCRIBE_ENUM(PlateformeChat, twitch)

struct BadgeChat {
    std::string type;     // the badge set, before the "/"
    std::string version;  // after the "/"
};
BOOST_DESCRIBE_STRUCT(BadgeChat, (), (type, version))

// One occurrence of one emote; `start` and `end` are the tag's own positions (first and last included).
struct EmoteChat {
    std::string id;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::string url;
};
BOOST_DESCRIBE_STRUCT(EmoteChat, (), (id, start, end, url))

struct MessageChat {
    PlateformeChat plateforme = PlateformeChat::twitch;
    std::string id;
    std::string user_id;
    std::string login;
    std::string display_name;
    std::string couleur;
    std::string texte;
    std::vector<BadgeChat> badges;
    std::vector<EmoteChat> emotes;
    contrat::Facultatif<std::string> avatar_url;  // the viewer's picture once known
    std::int64_t timestamp = 0;                   // milliseconds since the Unix epoch
};
BOOST_DESCRIBE_STRUCT(MessageChat, (),
                      (plateforme, id, user_id, login, display_name, couleur, texte, badges, emotes, avatar_url,
                       timestamp))

struct PresenceChat {
    PlateformeChat plateforme = PlateformeChat::twitch;
    std::string user_id;
    std::string login;
    std::string display_name;
    std::int64_t timestamp = 0;
};
BOOST_DESCRIBE_STRUCT(PresenceChat, (), (plateforme, user_id, login, display_name, timestamp))

struct AvatarChat {
    PlateformeChat plateforme = PlateformeChat::twitch;
    std::string user_id;
    std::string avatar_url;
};
BOOST_DESCRIBE_STRUCT(AvatarChat, (), (plateforme, user_id, avatar_url))

enum class EtatChat { en_cours, connecte, erreur, deconnecte };
BOOST_DESCRIBE_ENUM(EtatChat, en_cours, connecte, erreur, deconnecte)

struct EtatConnexionChat {
    PlateformeChat plateforme = PlateformeChat::twitch;
    EtatChat etat = EtatChat::deconnecte;
};
BOOST_DESCRIBE_STRUCT(EtatConnexionChat, (), (plateforme, etat))

inline constexpr contrat::Evenement<EtatConnexionChat> evenement_connexion{"chat:connexion"};
inline constexpr contrat::Evenement<MessageChat> evenement_message{"chat:message"};
inline constexpr contrat::Evenement<PresenceChat> evenement_presence{"chat:presence"};
inline constexpr contrat::Evenement<AvatarChat> evenement_avatar{"chat:avatar"};

PresenceChat presence_de(const MessageChat& message);

}  // namespace chat
