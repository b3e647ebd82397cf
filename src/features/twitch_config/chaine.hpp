#pragma once
// The streamer's channel settings and live status on Twitch: title, category, language and tags, the
// running stream, and the category search of the category picker.

#include <string>
#include <vector>

#include "features/twitch_config/reponses.hpp"
#include "lib/asio.hpp"
#include "lib/contrat/lu.hpp"
#include "lib/json.hpp"
#include "lib/lecture_json.hpp"
#include "lib/resultat.hpp"
#include "reseau/http_client_partage.hpp"

namespace twitch_config {

// A `ChannelInfo`, or "Aucune donnée chaîne trouvée" when Twitch lists no channel.
asio::awaitable<Resultat<contrat::Lu<ChannelInfo>>> twitch_get_channel_info(const HttpClientPartage& http,
                                                                            std::string access_token,
                                                                            std::string broadcaster_id);
// Sends the four settings, always all four; null once Twitch accepted them.
asio::awaitable<Resultat<void>> twitch_modify_channel_info(const HttpClientPartage& http, std::string access_token,
                                                           std::string broadcaster_id, std::string titre,
                                                           std::string game_id, std::string langue,
                                                           std::vector<std::string> tags);
// A `StreamInfo`, or null while the channel is offline.
asio::awaitable<Resultat<std::optional<contrat::Lu<StreamInfo>>>> twitch_get_stream_info(const HttpClientPartage& http,
                                                                                         std::string access_token,
                                                                                         std::string broadcaster_id);
// Up to 20 `Categorie`; an empty array at once for a query of blanks only.
asio::awaitable<Resultat<contrat::ListeLue<Categorie>>> twitch_search_categories(const HttpClientPartage& http,
                                                                                 std::string access_token,
                                                                                 std::string query);

}  // namespace twitch_config
