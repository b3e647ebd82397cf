#pragma once
// What the Twitch commands answer the page: the Helix records as the reader checked them, and the
// records the core builds.

#include <cstdint>
#include <optional>
#include <string>

#include "lib/contrat/lu.hpp"
#include "lib/lecture_json.hpp"
#include "twitch/parametres.hpp"

namespace twitch {

using lecture_json::Genre;
using lecture_json::Presence;

inline constexpr lecture_json::Champ champs_follower[] = {
    {"user_id"}, {"user_login"}, {"user_name"}, {"followed_at"}};
inline constexpr lecture_json::Schema Follower{"Follower", champs_follower};

// One user's public record, every key always present (filled leniently: a field of another kind is
// empty, or 0).
struct InfosUtilisateur {
    std::string id;
    std::string login;
    std::string display_name;
    std::string description;
    std::string profile_image_url;
    std::string offline_image_url;
    std::int64_t view_count = 0;
    std::string created_at;
    std::string broadcaster_type;
};
BOOST_DESCRIBE_STRUCT(InfosUtilisateur, (),
                      (id, login, display_name, description, profile_image_url, offline_image_url, view_count,
                       created_at, broadcaster_type))

// One page of the channel's followers; no cursor when it is the last.
struct PageFollowers {
    std::int64_t total = 0;
    contrat::ListeLue<Follower> data;
    contrat::Facultatif<std::string> pagination_cursor;
};
BOOST_DESCRIBE_STRUCT(PageFollowers, (), (total, data, pagination_cursor))

inline constexpr lecture_json::Champ champs_entree_bits[] = {
    {"user_id"}, {"user_login"}, {"user_name"}, {"rank", Genre::i64}, {"score", Genre::i64}};
inline constexpr lecture_json::Schema EntreeBitsLeaderboard{"EntreeBitsLeaderboard", champs_entree_bits};

inline constexpr lecture_json::Champ champs_subscription[] = {
    {"broadcaster_id"}, {"broadcaster_login"}, {"broadcaster_name"},
    {"gifter_id", Genre::texte, Presence::nul_ou_absent}, {"gifter_login", Genre::texte, Presence::nul_ou_absent},
    {"gifter_name", Genre::texte, Presence::nul_ou_absent}, {"is_gift", Genre::booleen}, {"plan_name"}, {"tier"},
    {"user_id"}, {"user_login"}, {"user_name"}};
inline constexpr lecture_json::Schema Subscription{"Subscription", champs_subscription};

// One page of the leaderboard; its cursor null when it is the last.
struct ClassementBits {
    std::int64_t total_bits = 0;
    contrat::ListeLue<EntreeBitsLeaderboard> data;
    std::optional<std::string> pagination_cursor;
};
BOOST_DESCRIBE_STRUCT(ClassementBits, (), (total_bits, data, pagination_cursor))

// One page of the channel's subscriptions; no cursor when it is the last.
struct PageAbonnements {
    std::int64_t total = 0;
    std::int64_t points = 0;
    contrat::ListeLue<Subscription> data;
    contrat::Facultatif<std::string> pagination_cursor;
};
BOOST_DESCRIBE_STRUCT(PageAbonnements, (), (total, points, data, pagination_cursor))

inline constexpr lecture_json::Champ champs_clip[] = {
    {"id"}, {"url"}, {"title"}, {"duration", Genre::f64}, {"thumbnail_url"}, {"created_at"}};
inline constexpr lecture_json::Schema ClipTwitch{"ClipTwitch", champs_clip};

inline constexpr lecture_json::Champ champs_utilisateur_banni[] = {
    {"user_id"}, {"user_login"}, {"user_name"}, {"reason", Genre::texte, Presence::nul_ou_absent},
    {"expires_at", Genre::texte, Presence::nul_ou_absent}};
inline constexpr lecture_json::Schema UtilisateurBanni{"UtilisateurBanni", champs_utilisateur_banni};

inline constexpr lecture_json::Champ champs_membre_chaine[] = {
    {"user_id"}, {"user_login"}, {"user_name"}};
inline constexpr lecture_json::Schema Vip{"Vip", champs_membre_chaine};
inline constexpr lecture_json::Schema Moderateur{"Moderateur", champs_membre_chaine};

// Where the Client-Id in use comes from, for the card that asks for one.
struct SourceClientId {
    OrigineClientId source;
};
BOOST_DESCRIBE_STRUCT(SourceClientId, (), (source))

}  // namespace twitch
