#pragma once
// The Helix records of the channel settings, the live status and the category search, as the page
// receives them.

#include "lib/contrat/lu.hpp"
#include "lib/lecture_json.hpp"

namespace twitch_config {

using lecture_json::Genre;

inline constexpr lecture_json::Champ champs_channel_info[] = {
    {"broadcaster_id"}, {"broadcaster_login"}, {"broadcaster_name"}, {"game_id"}, {"game_name"}, {"title"},
    {"broadcaster_language"}, {"tags", Genre::textes}};
inline constexpr lecture_json::Schema ChannelInfo{"ChannelInfo", champs_channel_info};

inline constexpr lecture_json::Champ champs_stream_info[] = {
    {"id"}, {"user_id"}, {"user_login"}, {"user_name"}, {"game_id"}, {"game_name"}, {"type"}, {"title"},
    {"viewer_count", Genre::i64}, {"started_at"}, {"language"}};
inline constexpr lecture_json::Schema StreamInfo{"StreamInfo", champs_stream_info};

inline constexpr lecture_json::Champ champs_categorie[] = {
    {"id"}, {"name"}, {"box_art_url"}};
inline constexpr lecture_json::Schema Categorie{"Categorie", champs_categorie};

}  // namespace twitch_config
