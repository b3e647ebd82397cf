#pragma once
// The streamer's channel settings and live status on Twitch: title, category, language and tags, the
// running stream, and the category search of the category picker.

#include <string>
#include <vector>

#include "features/twitch/schema_enregistrement.hpp"
#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "reseau/http_client_partage.hpp"

namespace twitch_config {

using twitch::ChampEnregistrement;
using twitch::GenreChamp;
using twitch::SchemaEnregistrement;

inline constexpr ChampEnregistrement champs_channel_info[] = {
    {"broadcaster_id", GenreChamp::texte}, {"broadcaster_login", GenreChamp::texte},
    {"broadcaster_name", GenreChamp::texte}, {"game_id", GenreChamp::texte},
    {"game_name", GenreChamp::texte},      {"title", GenreChamp::texte},
    {"broadcaster_language", GenreChamp::texte}, {"tags", GenreChamp::textes},
};
inline constexpr SchemaEnregistrement ChannelInfo{"ChannelInfo", champs_channel_info};

inline constexpr ChampEnregistrement champs_stream_info[] = {
    {"id", GenreChamp::texte},        {"user_id", GenreChamp::texte},  {"user_login", GenreChamp::texte},
    {"user_name", GenreChamp::texte}, {"game_id", GenreChamp::texte},  {"game_name", GenreChamp::texte},
    {"type", GenreChamp::texte},      {"title", GenreChamp::texte},    {"viewer_count", GenreChamp::i64},
    {"started_at", GenreChamp::texte}, {"language", GenreChamp::texte},
};
inline constexpr SchemaEnregistrement StreamInfo{"StreamInfo", champs_stream_info};

inline constexpr ChampEnregistrement champs_categorie[] = {
    {"id", GenreChamp::texte}, {"name", GenreChamp::texte}, {"box_art_url", GenreChamp::texte}};
inline constexpr SchemaEnregistrement Categorie{"Categorie", champs_categorie};

// A `ChannelInfo`, or "Aucune donnée chaîne trouvée" when Twitch lists no channel.
asio::awaitable<Resultat<Json>> twitch_get_channel_info(const HttpClientPartage& http, std::string access_token,
                                                        std::string broadcaster_id);
// Sends the four settings, always all four; null once Twitch accepted them.
asio::awaitable<Resultat<Json>> twitch_modify_channel_info(const HttpClientPartage& http, std::string access_token,
                                                           std::string broadcaster_id, std::string titre,
                                                           std::string game_id, std::string langue,
                                                           std::vector<std::string> tags);
// A `StreamInfo`, or null while the channel is offline.
asio::awaitable<Resultat<Json>> twitch_get_stream_info(const HttpClientPartage& http, std::string access_token,
                                                       std::string broadcaster_id);
// Up to 20 `Categorie`; an empty array at once for a query of blanks only.
asio::awaitable<Resultat<Json>> twitch_search_categories(const HttpClientPartage& http, std::string access_token,
                                                         std::string query);

}  // namespace twitch_config
