#pragma once
// Moderation of the signed-in broadcaster's channel: bans and time-outs, VIPs and moderators (each action
// answers null once Twitch accepted it), and the three lists, one page of at most 100 entries each.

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

// A time-out of `duration` seconds, or a permanent ban without it.
asio::awaitable<Resultat<void>> twitch_bannir_utilisateur(const HttpClientPartage& http, std::string access_token,
                                                          std::string broadcaster_id, std::string moderator_id,
                                                          std::string user_id, std::string reason,
                                                          std::optional<std::int64_t> duration);
asio::awaitable<Resultat<void>> twitch_debannir_utilisateur(const HttpClientPartage& http, std::string access_token,
                                                            std::string broadcaster_id, std::string moderator_id,
                                                            std::string user_id);
asio::awaitable<Resultat<void>> twitch_ajouter_vip(const HttpClientPartage& http, std::string access_token,
                                                   std::string broadcaster_id, std::string user_id);
asio::awaitable<Resultat<void>> twitch_retirer_vip(const HttpClientPartage& http, std::string access_token,
                                                   std::string broadcaster_id, std::string user_id);
asio::awaitable<Resultat<void>> twitch_ajouter_moderateur(const HttpClientPartage& http, std::string access_token,
                                                          std::string broadcaster_id, std::string user_id);
asio::awaitable<Resultat<void>> twitch_retirer_moderateur(const HttpClientPartage& http, std::string access_token,
                                                          std::string broadcaster_id, std::string user_id);

asio::awaitable<Resultat<contrat::ListeLue<UtilisateurBanni>>> twitch_get_bannis(const HttpClientPartage& http,
                                                                                 std::string access_token,
                                                                                 std::string broadcaster_id);
asio::awaitable<Resultat<contrat::ListeLue<Vip>>> twitch_get_vips(const HttpClientPartage& http,
                                                                  std::string access_token, std::string broadcaster_id);
asio::awaitable<Resultat<contrat::ListeLue<Moderateur>>> twitch_get_moderateurs(const HttpClientPartage& http,
                                                                                std::string access_token,
                                                                                std::string broadcaster_id);

}  // namespace twitch
