#pragma once
// The channel's subscriptions and its bits leaderboard, one page per call.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "features/twitch/schema_enregistrement.hpp"
#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "reseau/http_client_partage.hpp"

namespace twitch {

inline constexpr ChampEnregistrement champs_entree_bits[] = {
    {"user_id", GenreChamp::texte}, {"user_login", GenreChamp::texte}, {"user_name", GenreChamp::texte},
    {"rank", GenreChamp::i64},      {"score", GenreChamp::i64}};
inline constexpr SchemaEnregistrement EntreeBitsLeaderboard{"EntreeBitsLeaderboard", champs_entree_bits};

inline constexpr ChampEnregistrement champs_subscription[] = {
    {"broadcaster_id", GenreChamp::texte},      {"broadcaster_login", GenreChamp::texte},
    {"broadcaster_name", GenreChamp::texte},    {"gifter_id", GenreChamp::texte_optionnel},
    {"gifter_login", GenreChamp::texte_optionnel}, {"gifter_name", GenreChamp::texte_optionnel},
    {"is_gift", GenreChamp::booleen},           {"plan_name", GenreChamp::texte},
    {"tier", GenreChamp::texte},                {"user_id", GenreChamp::texte},
    {"user_login", GenreChamp::texte},          {"user_name", GenreChamp::texte}};
inline constexpr SchemaEnregistrement Subscription{"Subscription", champs_subscription};

// {total_bits, data: [EntreeBitsLeaderboard…], pagination_cursor (null when none)}.
asio::awaitable<Resultat<Json>> twitch_get_bits_leaderboard(const HttpClientPartage& http, std::string access_token,
                                                            std::optional<std::string> period,
                                                            std::optional<std::int64_t> count,
                                                            std::optional<std::string> after);
// {total, points, data: [Subscription…], pagination_cursor (left out when none)}.
asio::awaitable<Resultat<Json>> twitch_get_subscriptions(const HttpClientPartage& http, std::string access_token,
                                                         std::string broadcaster_id, std::optional<std::int64_t> first,
                                                         std::optional<std::string> after);

// The sum of the "score" of the entries, held at the 64-bit bounds rather than wrapping around.
std::int64_t somme_scores(const Json& entrees) noexcept;

}  // namespace twitch
