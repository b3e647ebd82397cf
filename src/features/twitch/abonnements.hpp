#pragma once
// The channel's subscriptions and its bits leaderboard, one page per call.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "lib/asio.hpp"
#include "lib/contrat/lu.hpp"
#include "lib/json.hpp"
#include "lib/lecture_json.hpp"
#include "lib/resultat.hpp"
#include "reseau/http_client_partage.hpp"

namespace twitch {

using lecture_json::Genre;
using lecture_json::Presence;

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

asio::awaitable<Resultat<ClassementBits>> twitch_get_bits_leaderboard(const HttpClientPartage& http,
                                                                      std::string access_token,
                                                                      std::optional<std::string> period,
                                                                      std::optional<std::int64_t> count,
                                                                      std::optional<std::string> after);
asio::awaitable<Resultat<PageAbonnements>> twitch_get_subscriptions(const HttpClientPartage& http,
                                                                    std::string access_token,
                                                                    std::string broadcaster_id,
                                                                    std::optional<std::int64_t> first,
                                                                    std::optional<std::string> after);

// The sum of the "score" of the entries, held at the 64-bit bounds rather than wrapping around.
std::int64_t somme_scores(const Json& entrees) noexcept;

}  // namespace twitch
