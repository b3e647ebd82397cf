#pragma once
// One page of a channel's clips, in Twitch's order.

#include <cstdint>
#include <optional>
#include <string>

#include "features/twitch/reponses.hpp"
#include "lib/asio.hpp"
#include "lib/contrat/lu.hpp"
#include "lib/json.hpp"
#include "lib/lecture_json.hpp"
#include "lib/resultat.hpp"
#include "reseau/http_client_partage.hpp"

namespace twitch {

// `first` defaults to 20, clamped to 1..100.
asio::awaitable<Resultat<contrat::ListeLue<ClipTwitch>>> twitch_get_clips(const HttpClientPartage& http,
                                                                          std::string access_token,
                                                                          std::string broadcaster_id,
                                                                          std::optional<std::int64_t> first);

}  // namespace twitch
