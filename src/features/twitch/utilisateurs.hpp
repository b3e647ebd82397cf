#pragma once
// Twitch users: one user's public record by login, the profile pictures of many users, and one page of
// the channel's followers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/asio.hpp"
#include "lib/contrat/lu.hpp"
#include "lib/json.hpp"
#include "lib/lecture_json.hpp"
#include "lib/resultat.hpp"
#include "reseau/http_client_partage.hpp"
#include "twitch/avatars.hpp"

namespace twitch {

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

// "utilisateur_introuvable" when Twitch knows no such login.
asio::awaitable<Resultat<InfosUtilisateur>> twitch_get_user_info(const HttpClientPartage& http,
                                                                 std::string access_token, std::string login);
// The users Twitch lists; by requests of 100 ids, one after the other.
asio::awaitable<Resultat<std::vector<AvatarUtilisateur>>> twitch_get_avatars(const HttpClientPartage& http,
                                                                             std::string access_token,
                                                                             std::vector<std::string> user_ids);
asio::awaitable<Resultat<PageFollowers>> twitch_get_followers(const HttpClientPartage& http, std::string access_token,
                                                     std::string broadcaster_id, std::optional<std::int64_t> first,
                                                     std::optional<std::string> after);

}  // namespace twitch
