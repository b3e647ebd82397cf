#pragma once
// Twitch users: one user's public record by login, the profile pictures of many users, and one page of
// the channel's followers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/lecture_json.hpp"
#include "lib/resultat.hpp"
#include "reseau/http_client_partage.hpp"

namespace twitch {

inline constexpr lecture_json::Champ champs_follower[] = {
    {"user_id"}, {"user_login"}, {"user_name"}, {"followed_at"}};
inline constexpr lecture_json::Schema Follower{"Follower", champs_follower};

// An `InfosUtilisateur` with its nine keys always present (filled leniently: a field of another kind
// is empty, or 0); "utilisateur_introuvable" when Twitch knows no such login.
asio::awaitable<Resultat<Json>> twitch_get_user_info(const HttpClientPartage& http, std::string access_token,
                                                     std::string login);
// [{user_id, avatar_url}…] for the users Twitch lists; by requests of 100 ids, one after the other.
asio::awaitable<Resultat<Json>> twitch_get_avatars(const HttpClientPartage& http, std::string access_token,
                                                   std::vector<std::string> user_ids);
// {total, data: [Follower…], pagination_cursor (left out when none)}.
asio::awaitable<Resultat<Json>> twitch_get_followers(const HttpClientPartage& http, std::string access_token,
                                                     std::string broadcaster_id, std::optional<std::int64_t> first,
                                                     std::optional<std::string> after);

}  // namespace twitch
