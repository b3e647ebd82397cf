#include "features/reseau_social/amis.hpp"

#include <fmt/format.h>

#include "features/reseau_social/enregistrements.hpp"
#include "features/reseau_social/requetes.hpp"

namespace reseau_social {
namespace {

asio::awaitable<Resultat<contrat::ListeLue<ProfilUser>>> lister_profils(const OperationService& operation,
                                                                        std::string_view cle, std::string_view api_base,
                                                                        std::string_view token,
                                                                        RequeteService requete) {
    auto corps = co_await appeler_json(operation, api_base, token, std::move(requete));
    if (!corps) co_return echec(std::move(corps.error()));
    auto liste = liste_requise(*corps, cle, ProfilUser, operation);
    if (!liste) co_return echec(std::move(liste.error()));
    co_return contrat::ListeLue<ProfilUser>{std::move(*liste)};
}

// A request named by its id, in a one-member body.
asio::awaitable<Resultat<void>> agir_sur_demande(const OperationService& operation, std::string_view api_base,
                                                 std::string_view token, std::int64_t request_id) {
    RequeteService requete{.corps = CorpsJson{{"requestId", request_id}}};
    co_return co_await appeler_sans_resultat(operation, api_base, token, std::move(requete));
}

// The array `cle`, or an empty one when the answer lacks it.
Resultat<contrat::ListeLue<DemandeAmi>> demandes(const Json& corps, std::string_view cle,
                                                 std::string_view erreur_forme) {
    const Json* tableau = membre_tableau(corps, cle);
    if (tableau == nullptr) return contrat::ListeLue<DemandeAmi>{Json::array()};
    auto liste = lecture_json::lire_liste(*tableau, DemandeAmi);
    if (!liste) return echec(fmt::format("{}{}", erreur_forme, liste.error()));
    return contrat::ListeLue<DemandeAmi>{std::move(*liste)};
}

}  // namespace

asio::awaitable<Resultat<contrat::ListeLue<ProfilUser>>> qiv_rechercher(std::string apiBase, std::string token,
                                                                        std::string q) {
    RequeteService requete{.requete = "?q=" + encoder_requete(q)};
    co_return co_await lister_profils(operations::rechercher, "results", apiBase, token, std::move(requete));
}

asio::awaitable<Resultat<contrat::ListeLue<ProfilUser>>> qiv_lister_amis(std::string apiBase, std::string token) {
    RequeteService requete;
    co_return co_await lister_profils(operations::lister_amis, "friends", apiBase, token, std::move(requete));
}

asio::awaitable<Resultat<DemandesAmis>> qiv_lister_demandes(std::string apiBase, std::string token) {
    RequeteService requete;
    auto corps = co_await appeler_json(operations::lister_demandes, apiBase, token, std::move(requete));
    if (!corps) co_return echec(std::move(corps.error()));
    auto recues = demandes(*corps, "recues", operations::erreur_demandes_recues);
    if (!recues) co_return echec(std::move(recues.error()));
    auto envoyees = demandes(*corps, "envoyees", operations::erreur_demandes_envoyees);
    if (!envoyees) co_return echec(std::move(envoyees.error()));
    co_return DemandesAmis{std::move(*recues), std::move(*envoyees)};
}

asio::awaitable<Resultat<void>> qiv_supprimer_ami(std::string apiBase, std::string token, std::int64_t friendshipId) {
    RequeteService requete{.requete = fmt::format("?id={}", friendshipId)};
    co_return co_await appeler_sans_resultat(operations::supprimer_ami, apiBase, token, std::move(requete));
}

asio::awaitable<Resultat<void>> qiv_envoyer_demande(std::string apiBase, std::string token, std::string toUserId) {
    RequeteService requete{.corps = CorpsJson{{"toUserId", std::move(toUserId)}}};
    co_return co_await appeler_sans_resultat(operations::envoyer_demande, apiBase, token, std::move(requete));
}

asio::awaitable<Resultat<void>> qiv_accepter_demande(std::string apiBase, std::string token, std::int64_t requestId) {
    co_return co_await agir_sur_demande(operations::accepter_demande, apiBase, token, requestId);
}

asio::awaitable<Resultat<void>> qiv_refuser_demande(std::string apiBase, std::string token, std::int64_t requestId) {
    co_return co_await agir_sur_demande(operations::refuser_demande, apiBase, token, requestId);
}

asio::awaitable<Resultat<void>> qiv_annuler_demande(std::string apiBase, std::string token, std::int64_t requestId) {
    co_return co_await agir_sur_demande(operations::annuler_demande, apiBase, token, requestId);
}

}  // namespace reseau_social
