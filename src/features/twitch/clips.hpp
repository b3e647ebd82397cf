#pragma once
// One page of a channel's clips, in Twitch's order.

#include <cstdint>
#include <optional>
#include <string>

#include "features/twitch/schema_enregistrement.hpp"
#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "reseau/http_client_partage.hpp"

namespace twitch {

inline constexpr ChampEnregistrement champs_clip[] = {
    {"id", GenreChamp::texte},       {"url", GenreChamp::texte},           {"title", GenreChamp::texte},
    {"duration", GenreChamp::nombre}, {"thumbnail_url", GenreChamp::texte}, {"created_at", GenreChamp::texte}};
inline constexpr SchemaEnregistrement ClipTwitch{"ClipTwitch", champs_clip};

// [ClipTwitch…]; `first` defaults to 20, clamped to 1..100.
asio::awaitable<Resultat<Json>> twitch_get_clips(const HttpClientPartage& http, std::string access_token,
                                                 std::string broadcaster_id, std::optional<std::int64_t> first);

}  // namespace twitch
