#pragma once
// One page of a channel's clips, in Twitch's order.

#include <cstdint>
#include <optional>
#include <string>

#include "lib/asio.hpp"
#include "lib/contrat/lu.hpp"
#include "lib/json.hpp"
#include "lib/lecture_json.hpp"
#include "lib/resultat.hpp"
#include "reseau/http_client_partage.hpp"

namespace twitch {

using lecture_json::Genre;

inline constexpr lecture_json::Champ champs_clip[] = {
    {"id"}, {"url"}, {"title"}, {"duration", Genre::f64}, {"thumbnail_url"}, {"created_at"}};
inline constexpr lecture_json::Schema ClipTwitch{"ClipTwitch", champs_clip};

// `first` defaults to 20, clamped to 1..100.
asio::awaitable<Resultat<contrat::ListeLue<ClipTwitch>>> twitch_get_clips(const HttpClientPartage& http,
                                                                          std::string access_token,
                                                                          std::string broadcaster_id,
                                                                          std::optional<std::int64_t> first);

}  // namespace twitch
