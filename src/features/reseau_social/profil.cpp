#include "features/reseau_social/profil.hpp"

#include <fmt/format.h>

#include "features/reseau_social/enregistrements.hpp"
#include "features/reseau_social/requetes.hpp"
#include "lib/base64.hpp"

namespace reseau_social {
namespace {

// The record under "profile"; other members of the answer, and unknown ones inside it, are dropped.
Resultat<contrat::Lu<ProfilUser>> profil_de_la_reponse(const Json& corps, const OperationService& operation) {
    if (!corps.is_object() || !corps.contains("profile")) return echec(std::string(operation.erreur_manquant));
    auto profil = lecture_json::lire_enregistrement(corps["profile"], ProfilUser);
    if (!profil) return echec(fmt::format("{}{}", operation.erreur_forme, profil.error()));
    return contrat::Lu<ProfilUser>{std::move(*profil)};
}

}  // namespace

asio::awaitable<Resultat<contrat::Lu<ProfilUser>>> qiv_profil(std::string apiBase, std::string token,
                                                              std::optional<std::string> userId) {
    RequeteService requete;
    if (userId) requete.requete = "?u=" + encoder_requete(*userId);
    auto corps = co_await appeler_json(operations::profil, apiBase, token, std::move(requete));
    if (!corps) co_return echec(std::move(corps.error()));
    co_return profil_de_la_reponse(*corps, operations::profil);
}

asio::awaitable<Resultat<contrat::Lu<ProfilUser>>> qiv_maj_profil(std::string apiBase, std::string token,
                                                                  std::optional<std::string> bio,
                                                                  std::optional<std::string> couleurAccent,
                                                                  std::optional<bool> visible) {
    CorpsJson corps;
    if (bio) corps.emplace("bio", std::move(*bio));
    if (couleurAccent) corps.emplace("couleurAccent", std::move(*couleurAccent));
    if (visible) corps.emplace("visible", *visible);
    RequeteService requete{.corps = std::move(corps)};
    auto reponse = co_await appeler_json(operations::maj_profil, apiBase, token, std::move(requete));
    if (!reponse) co_return echec(std::move(reponse.error()));
    co_return profil_de_la_reponse(*reponse, operations::maj_profil);
}

asio::awaitable<Resultat<std::string>> qiv_upload_avatar(std::string apiBase, std::string token,
                                                         std::string base64Data) {
    auto octets = decoder_base64(base64Data);
    if (!octets) co_return echec(fmt::format("{}{}", operations::erreur_base64, octets.error()));
    RequeteService requete;
    requete.formulaire.push_back({.nom = "file",
                                  .contenu = std::move(*octets),
                                  .nom_fichier = "avatar.jpg",
                                  .type_contenu = "image/jpeg"});
    auto corps = co_await appeler_json(operations::upload_avatar, apiBase, token, std::move(requete));
    if (!corps) co_return echec(std::move(corps.error()));
    co_return texte_requis(*corps, "avatarUrl", operations::upload_avatar);
}

}  // namespace reseau_social
