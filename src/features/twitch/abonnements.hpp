#pragma once
// The channel's subscriptions and its bits leaderboard, one page per call.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "features/twitch/reponses.hpp"
#include "lib/asio.hpp"
#include "lib/contrat/lu.hpp"
#include "lib/json.hpp"
#include "lib/lecture_json.hpp"
#include "lib/resultat.hpp"
#include "reseau/http_client_partage.hpp"

namespace twitch {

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
