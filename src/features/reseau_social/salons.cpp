#include "features/reseau_social/salons.hpp"

#include "features/reseau_social/enregistrements.hpp"
#include "features/reseau_social/requetes.hpp"

namespace reseau_social {
namespace {

inline constexpr std::string_view type_connexion_defaut = "desktop";

// The array `cle` of the answer as it is, or an empty one when the answer has no such array.
asio::awaitable<Resultat<std::vector<Json>>> lire_tableau(const OperationService& operation, std::string_view cle,
                                                          std::string_view api_base, std::string_view token,
                                                          RequeteService requete) {
    auto corps = co_await appeler_json(operation, api_base, token, std::move(requete));
    if (!corps) co_return echec(std::move(corps.error()));
    const Json* tableau = membre_tableau(*corps, cle);
    if (!tableau) co_return std::vector<Json>{};
    co_return std::vector<Json>(tableau->begin(), tableau->end());
}

}  // namespace

asio::awaitable<Resultat<contrat::ListeLue<ProfilUser>>> qiv_lister_en_ligne(std::string apiBase, std::string token) {
    RequeteService requete;
    auto corps = co_await appeler_json(operations::lister_en_ligne, apiBase, token, std::move(requete));
    if (!corps) co_return echec(std::move(corps.error()));
    auto liste = liste_requise(*corps, "online", ProfilUser, operations::lister_en_ligne);
    if (!liste) co_return echec(std::move(liste.error()));
    co_return contrat::ListeLue<ProfilUser>{std::move(*liste)};
}

asio::awaitable<Resultat<void>> qiv_presence(std::string apiBase, std::string token,
                                             std::optional<std::string> connectionType) {
    std::string type = connectionType.value_or(std::string(type_connexion_defaut));
    RequeteService requete{.corps = CorpsJson{{"type", std::move(type)}}};
    co_return co_await appeler_sans_resultat(operations::presence, apiBase, token, std::move(requete));
}

asio::awaitable<Resultat<std::string>> qiv_creer_salon(std::string apiBase, std::string token, std::string peerId,
                                                       Json offer) {
    RequeteService requete{.corps = CorpsJson{{"offer", std::move(offer)}, {"peerId", std::move(peerId)}}};
    auto corps = co_await appeler_json(operations::creer_salon, apiBase, token, std::move(requete));
    if (!corps) co_return echec(std::move(corps.error()));
    co_return texte_requis(*corps, "salonId", operations::creer_salon);
}

asio::awaitable<Resultat<std::vector<Json>>> qiv_salons_en_attente(std::string apiBase, std::string token) {
    RequeteService requete;
    co_return co_await lire_tableau(operations::salons_en_attente, "salons", apiBase, token, std::move(requete));
}

asio::awaitable<Resultat<void>> qiv_rejoindre_salon(std::string apiBase, std::string token, std::string salonId,
                                                    Json answer) {
    RequeteService requete{.corps = CorpsJson{{"answer", std::move(answer)}, {"salonId", std::move(salonId)}}};
    co_return co_await appeler_sans_resultat(operations::rejoindre_salon, apiBase, token, std::move(requete));
}

asio::awaitable<Resultat<void>> qiv_fermer_salon(std::string apiBase, std::string token, std::string salonId) {
    RequeteService requete{.corps = CorpsJson{{"salonId", std::move(salonId)}}};
    co_return co_await appeler_sans_resultat(operations::fermer_salon, apiBase, token, std::move(requete));
}

asio::awaitable<Resultat<void>> qiv_envoyer_ice(std::string apiBase, std::string token, std::string salonId,
                                                Json candidate) {
    RequeteService requete{.corps = CorpsJson{{"candidate", std::move(candidate)}, {"salonId", std::move(salonId)}}};
    co_return co_await appeler_sans_resultat(operations::envoyer_ice, apiBase, token, std::move(requete));
}

asio::awaitable<Resultat<std::vector<Json>>> qiv_recuperer_ice(std::string apiBase, std::string token,
                                                               std::string salonId) {
    RequeteService requete{.requete = "?salonId=" + encoder_requete(salonId)};
    co_return co_await lire_tableau(operations::recuperer_ice, "candidates", apiBase, token, std::move(requete));
}

}  // namespace reseau_social
