#include <nlohmann/json.hpp>

#include "features/twitch/moderation.hpp"
#include "twitch/helix.hpp"

namespace twitch {
namespace {

using Paires = reseau::PairesFormulaire;

// One action: null once Twitch accepted it, its reply body unread.
asio::awaitable<Resultat<void>> agir(const HttpClientPartage& http, const OperationHelix& operation,
                                     std::string_view token, Paires requete,
                                     std::optional<std::string> corps = std::nullopt) {
    auto texte = co_await appeler_helix(http.client_twitch, operation, token, std::move(requete), std::move(corps));
    if (!texte) co_return echec(std::move(texte.error()));
    co_return Resultat<void>{};
}

// The pairs "broadcaster_id" and "user_id" of the VIP and moderator actions.
Paires chaine_et_utilisateur(std::string broadcaster_id, std::string user_id) {
    return Paires{{"broadcaster_id", std::move(broadcaster_id)}, {"user_id", std::move(user_id)}};
}

}  // namespace

asio::awaitable<Resultat<void>> twitch_bannir_utilisateur(const HttpClientPartage& http, std::string access_token,
                                                          std::string broadcaster_id, std::string moderator_id,
                                                          std::string user_id, std::string reason,
                                                          std::optional<std::int64_t> duration) {
    // Keys in ascending byte order, as a plain (sorted) JSON object writes them.
    nlohmann::json ban{{"user_id", std::move(user_id)}, {"reason", std::move(reason)}};
    if (duration) ban["duration"] = *duration;
    const nlohmann::json corps{{"data", std::move(ban)}};
    Paires requete{{"broadcaster_id", std::move(broadcaster_id)}, {"moderator_id", std::move(moderator_id)}};
    co_return co_await agir(http, operations::bannir_utilisateur, access_token, std::move(requete), corps.dump());
}

asio::awaitable<Resultat<void>> twitch_debannir_utilisateur(const HttpClientPartage& http, std::string access_token,
                                                            std::string broadcaster_id, std::string moderator_id,
                                                            std::string user_id) {
    Paires requete{{"broadcaster_id", std::move(broadcaster_id)},
                   {"moderator_id", std::move(moderator_id)},
                   {"user_id", std::move(user_id)}};
    co_return co_await agir(http, operations::debannir_utilisateur, access_token, std::move(requete));
}

asio::awaitable<Resultat<void>> twitch_ajouter_vip(const HttpClientPartage& http, std::string access_token,
                                                   std::string broadcaster_id, std::string user_id) {
    co_return co_await agir(http, operations::ajouter_vip, access_token,
                            chaine_et_utilisateur(std::move(broadcaster_id), std::move(user_id)));
}

asio::awaitable<Resultat<void>> twitch_retirer_vip(const HttpClientPartage& http, std::string access_token,
                                                   std::string broadcaster_id, std::string user_id) {
    co_return co_await agir(http, operations::retirer_vip, access_token,
                            chaine_et_utilisateur(std::move(broadcaster_id), std::move(user_id)));
}

asio::awaitable<Resultat<void>> twitch_ajouter_moderateur(const HttpClientPartage& http, std::string access_token,
                                                          std::string broadcaster_id, std::string user_id) {
    co_return co_await agir(http, operations::ajouter_moderateur, access_token,
                            chaine_et_utilisateur(std::move(broadcaster_id), std::move(user_id)));
}

asio::awaitable<Resultat<void>> twitch_retirer_moderateur(const HttpClientPartage& http, std::string access_token,
                                                          std::string broadcaster_id, std::string user_id) {
    co_return co_await agir(http, operations::retirer_moderateur, access_token,
                            chaine_et_utilisateur(std::move(broadcaster_id), std::move(user_id)));
}

}  // namespace twitch
