#pragma once
// Twitch users: one user's public record by login, the profile pictures of many users, and one page of
// the channel's followers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/twitch/reponses.hpp"
#include "lib/asio.hpp"
#include "lib/contrat/lu.hpp"
#include "lib/json.hpp"
#include "lib/lecture_json.hpp"
#include "lib/resultat.hpp"
#include "reseau/http_client_partage.hpp"
#include "twitch/avatars.hpp"

namespace twitch {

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
