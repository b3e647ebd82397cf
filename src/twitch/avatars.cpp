#include "twitch/avatars.hpp"

#include <fmt/format.h>

#include "lib/lecture_json.hpp"
#include "twitch/helix.hpp"
#include "twitch/operations_helix.hpp"

namespace twitch {

asio::awaitable<Resultat<std::vector<AvatarUtilisateur>>> helix_recuperer_avatars(const reseau::ClientHttp& client,
                                                                                  std::string_view token,
                                                                                  std::span<const std::string> ids) {
    const auto& operation = operations::recuperer_avatars;
    // A token that cannot form the header fails under this lookup's own text, before anything is sent.
    if (auto autorisation = entete_autorisation("Bearer", token); !autorisation) {
        co_return echec(fmt::format("{}{}", operation.erreur_envoi, autorisation.error()));
    }
    reseau::PairesFormulaire requete;
    requete.reserve(ids.size());
    for (const auto& id : ids) requete.emplace_back("id", id);
    auto corps = co_await lire_json_helix(client, operation, token, std::move(requete));
    if (!corps) co_return echec(std::move(corps.error()));
    const auto data = corps->find("data");
    if (data == corps->end() || !data->is_array()) co_return echec(std::string(erreur_users_data_absent));
    std::vector<AvatarUtilisateur> avatars;
    for (const auto& entree : *data) {
        std::string id = lecture_json::texte_ou_vide(entree, "id");
        if (id.empty()) continue;
        avatars.push_back({std::move(id), lecture_json::texte_ou_vide(entree, "profile_image_url")});
    }
    co_return avatars;
}

}  // namespace twitch
