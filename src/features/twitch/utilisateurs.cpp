#include "features/twitch/utilisateurs.hpp"

#include <algorithm>
#include <span>

#include "lib/lecture_json.hpp"
#include "twitch/avatars.hpp"
#include "twitch/helix.hpp"

namespace twitch {
namespace {

constexpr std::size_t ids_par_requete = 100;  // Helix's largest id list

InfosUtilisateur infos_utilisateur(const Json& entree) {
    using lecture_json::texte_ou_vide;
    return InfosUtilisateur{
        .id = texte_ou_vide(entree, "id"),
        .login = texte_ou_vide(entree, "login"),
        .display_name = texte_ou_vide(entree, "display_name"),
        .description = texte_ou_vide(entree, "description"),
        .profile_image_url = texte_ou_vide(entree, "profile_image_url"),
        .offline_image_url = texte_ou_vide(entree, "offline_image_url"),
        .view_count = lecture_json::entier_i64_ou_zero(entree, "view_count"),
        .created_at = texte_ou_vide(entree, "created_at"),
        .broadcaster_type = texte_ou_vide(entree, "broadcaster_type"),
    };
}

}  // namespace

asio::awaitable<Resultat<InfosUtilisateur>> twitch_get_user_info(const HttpClientPartage& http,
                                                                 std::string access_token, std::string login) {
    const auto& operation = operations::get_user_info;
    reseau::PairesFormulaire requete{{"login", std::move(login)}};
    auto corps = co_await lire_json_helix(http.client_twitch, operation, access_token, std::move(requete));
    if (!corps) co_return echec(std::move(corps.error()));
    const auto data = corps->find("data");
    if (data == corps->end() || !data->is_array()) co_return echec(std::string(erreur_users_data_absent));
    if (data->empty()) co_return echec("utilisateur_introuvable");
    co_return infos_utilisateur(data->front());
}

asio::awaitable<Resultat<std::vector<AvatarUtilisateur>>> twitch_get_avatars(const HttpClientPartage& http,
                                                                             std::string access_token,
                                                                             std::vector<std::string> user_ids) {
    std::vector<AvatarUtilisateur> avatars;
    const std::span<const std::string> ids(user_ids);
    for (std::size_t debut = 0; debut < ids.size(); debut += ids_par_requete) {
        const auto morceau = ids.subspan(debut, std::min(ids_par_requete, ids.size() - debut));
        // One request at a time; the first failure drops what was gathered.
        auto lot = co_await helix_recuperer_avatars(http.client_twitch, access_token, morceau);
        if (!lot) co_return echec(std::move(lot.error()));
        for (auto& avatar : *lot) avatars.push_back(std::move(avatar));
    }
    co_return avatars;
}

asio::awaitable<Resultat<PageFollowers>> twitch_get_followers(const HttpClientPartage& http, std::string access_token,
                                                     std::string broadcaster_id, std::optional<std::int64_t> first,
                                                     std::optional<std::string> after) {
    const auto& operation = operations::get_followers;
    reseau::PairesFormulaire requete{{"broadcaster_id", std::move(broadcaster_id)},
                                     {"first", std::to_string(taille_page(first, 100))}};
    if (after) requete.emplace_back("after", std::move(*after));
    auto page = co_await lire_page_helix(http.client_twitch, operation, access_token, std::move(requete), Follower);
    if (!page) co_return echec(std::move(page.error()));
    PageFollowers resultat;
    resultat.total = lecture_json::entier_i64_ou_zero(page->corps, "total");
    resultat.data.valeurs = std::move(page->entrees);
    if (auto curseur = curseur_pagination(page->corps)) resultat.pagination_cursor = std::move(*curseur);
    co_return resultat;
}

}  // namespace twitch
