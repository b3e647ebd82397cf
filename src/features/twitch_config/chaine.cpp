#include "features/twitch_config/chaine.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "lib/caracteres/caracteres.hpp"
#include "lib/lecture_json.hpp"
#include "twitch/helix.hpp"

namespace twitch_config {

using namespace twitch;

asio::awaitable<Resultat<contrat::Lu<ChannelInfo>>> twitch_get_channel_info(const HttpClientPartage& http,
                                                                            std::string access_token,
                                                                            std::string broadcaster_id) {
    const auto& operation = operations::get_channel_info;
    reseau::PairesFormulaire requete{{"broadcaster_id", std::move(broadcaster_id)}};
    auto corps = co_await lire_json_helix(http.client_twitch, operation, access_token, std::move(requete));
    if (!corps) co_return echec(std::move(corps.error()));
    const Json* entree = premiere_donnee(*corps);
    if (entree == nullptr) co_return echec("Aucune donnée chaîne trouvée");
    auto info = lecture_json::lire_enregistrement(*entree, ChannelInfo);
    if (!info) co_return echec(fmt::format("{}{}", operation.erreur_forme, info.error()));
    co_return contrat::Lu<ChannelInfo>{std::move(*info)};
}

asio::awaitable<Resultat<void>> twitch_modify_channel_info(const HttpClientPartage& http, std::string access_token,
                                                           std::string broadcaster_id, std::string titre,
                                                           std::string game_id, std::string langue,
                                                           std::vector<std::string> tags) {
    // Keys in ascending byte order, as a plain (sorted) JSON object writes them.
    const nlohmann::json corps{{"title", std::move(titre)}, {"game_id", std::move(game_id)},
                               {"broadcaster_language", std::move(langue)}, {"tags", std::move(tags)}};
    reseau::PairesFormulaire requete{{"broadcaster_id", std::move(broadcaster_id)}};
    auto texte = co_await appeler_helix(http.client_twitch, operations::modify_channel_info, access_token,
                                        std::move(requete), corps.dump());
    if (!texte) co_return echec(std::move(texte.error()));
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<std::optional<contrat::Lu<StreamInfo>>>> twitch_get_stream_info(const HttpClientPartage& http,
                                                                                         std::string access_token,
                                                                                         std::string broadcaster_id) {
    const auto& operation = operations::get_stream_info;
    reseau::PairesFormulaire requete{{"user_id", std::move(broadcaster_id)}};
    auto corps = co_await lire_json_helix(http.client_twitch, operation, access_token, std::move(requete));
    if (!corps) co_return echec(std::move(corps.error()));
    const Json* entree = premiere_donnee(*corps);
    if (entree == nullptr) co_return std::nullopt;  // offline is no error
    auto info = lecture_json::lire_enregistrement(*entree, StreamInfo);
    if (!info) co_return echec(fmt::format("{}{}", operation.erreur_forme, info.error()));
    co_return contrat::Lu<StreamInfo>{std::move(*info)};
}

asio::awaitable<Resultat<contrat::ListeLue<Categorie>>> twitch_search_categories(const HttpClientPartage& http,
                                                                                 std::string access_token,
                                                                                 std::string query) {
    if (caracteres::rogner(query).empty()) co_return contrat::ListeLue<Categorie>{Json::array()};
    // The query goes as the page typed it, blanks around included.
    reseau::PairesFormulaire requete{{"query", std::move(query)}, {"first", "20"}};
    auto categories = co_await lire_liste_helix(http.client_twitch, operations::search_categories, access_token,
                                                std::move(requete), Categorie);
    if (!categories) co_return echec(std::move(categories.error()));
    co_return contrat::ListeLue<Categorie>{std::move(*categories)};
}

}  // namespace twitch_config
