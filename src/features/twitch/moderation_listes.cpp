#include "features/twitch/moderation.hpp"
#include "twitch/helix.hpp"

namespace twitch {
namespace {

// One page of at most 100 entries; no cursor is followed or returned.
template <const lecture_json::Schema& S>
asio::awaitable<Resultat<contrat::ListeLue<S>>> lire_membres(const HttpClientPartage& http,
                                                             const OperationHelix& operation, std::string_view token,
                                                             std::string broadcaster_id) {
    reseau::PairesFormulaire requete{{"broadcaster_id", std::move(broadcaster_id)}, {"first", "100"}};
    auto membres = co_await lire_liste_helix(http.client_twitch, operation, token, std::move(requete), S);
    if (!membres) co_return echec(std::move(membres.error()));
    co_return contrat::ListeLue<S>{std::move(*membres)};
}

}  // namespace

asio::awaitable<Resultat<contrat::ListeLue<UtilisateurBanni>>> twitch_get_bannis(const HttpClientPartage& http,
                                                                                 std::string access_token,
                                                                                 std::string broadcaster_id) {
    co_return co_await lire_membres<UtilisateurBanni>(http, operations::get_bannis, access_token,
                                                      std::move(broadcaster_id));
}

asio::awaitable<Resultat<contrat::ListeLue<Vip>>> twitch_get_vips(const HttpClientPartage& http,
                                                                  std::string access_token,
                                                                  std::string broadcaster_id) {
    co_return co_await lire_membres<Vip>(http, operations::get_vips, access_token, std::move(broadcaster_id));
}

asio::awaitable<Resultat<contrat::ListeLue<Moderateur>>> twitch_get_moderateurs(const HttpClientPartage& http,
                                                                               std::string access_token,
                                                                               std::string broadcaster_id) {
    co_return co_await lire_membres<Moderateur>(http, operations::get_moderateurs, access_token,
                                                std::move(broadcaster_id));
}

}  // namespace twitch
