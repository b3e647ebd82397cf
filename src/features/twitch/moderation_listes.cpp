#include "features/twitch/moderation.hpp"
#include "twitch/helix.hpp"

namespace twitch {
namespace {

// One page of at most 100 entries; no cursor is followed or returned.
asio::awaitable<Resultat<Json>> lire_membres(const HttpClientPartage& http, const OperationHelix& operation,
                                             std::string_view token, std::string broadcaster_id,
                                             const lecture_json::Schema& schema) {
    reseau::PairesFormulaire requete{{"broadcaster_id", std::move(broadcaster_id)}, {"first", "100"}};
    co_return co_await lire_liste_helix(http.client_twitch, operation, token, std::move(requete), schema);
}

}  // namespace

asio::awaitable<Resultat<Json>> twitch_get_bannis(const HttpClientPartage& http, std::string access_token,
                                                  std::string broadcaster_id) {
    co_return co_await lire_membres(http, operations::get_bannis, access_token, std::move(broadcaster_id),
                                    UtilisateurBanni);
}

asio::awaitable<Resultat<Json>> twitch_get_vips(const HttpClientPartage& http, std::string access_token,
                                                std::string broadcaster_id) {
    co_return co_await lire_membres(http, operations::get_vips, access_token, std::move(broadcaster_id), Vip);
}

asio::awaitable<Resultat<Json>> twitch_get_moderateurs(const HttpClientPartage& http, std::string access_token,
                                                       std::string broadcaster_id) {
    co_return co_await lire_membres(http, operations::get_moderateurs, access_token, std::move(broadcaster_id),
                                    Moderateur);
}

}  // namespace twitch
