#include "features/reseau_social/compte.hpp"

#include <fmt/format.h>

#include "features/reseau_social/enregistrements.hpp"
#include "features/reseau_social/requetes.hpp"
#include "reseau/http_client_partage.hpp"

namespace reseau_social {
namespace {

// The body's text is read whatever the status: on 2xx it is the record, otherwise the refusal.
Resultat<contrat::Lu<ReponseAuth>> lire_reponse_auth(Resultat<ReponseService> reponse,
                                                     const OperationService& operation) {
    if (!reponse) return echec(std::move(reponse.error()));
    auto texte = texte_si_succes(std::move(*reponse));
    if (!texte) return echec(std::move(texte.error()));
    auto auth = lecture_json::lire_enregistrement_texte(*texte, ReponseAuth, lecture_json::CleRepetee::refusee);
    if (!auth) return echec(fmt::format("{}{}", operation.erreur_json, auth.error()));
    return contrat::Lu<ReponseAuth>{std::move(*auth)};
}

// The name and password go unchanged: the service decides what it accepts.
asio::awaitable<Resultat<contrat::Lu<ReponseAuth>>> identifier(const HttpClientPartage& http,
                                                               const OperationService& operation, std::string api_base,
                                                               std::string username, std::string password) {
    const reseau::ClientHttp client = client_sans_redirection(http.client_general);
    RequeteService requete{.corps = CorpsJson{{"password", std::move(password)}, {"username", std::move(username)}}};
    auto reponse = co_await envoyer(client, operation, api_base, std::move(requete));
    co_return lire_reponse_auth(std::move(reponse), operation);
}

}  // namespace

asio::awaitable<Resultat<contrat::Lu<ReponseAuth>>> qiv_inscrire(const HttpClientPartage& http, std::string apiBase,
                                                                 std::string username, std::string password) {
    co_return co_await identifier(http, operations::inscrire, std::move(apiBase), std::move(username), std::move(password));
}

asio::awaitable<Resultat<contrat::Lu<ReponseAuth>>> qiv_connecter(const HttpClientPartage& http, std::string apiBase,
                                                                  std::string username, std::string password) {
    co_return co_await identifier(http, operations::connecter, std::move(apiBase), std::move(username), std::move(password));
}

asio::awaitable<Resultat<void>> qiv_deconnecter(std::string apiBase, std::string token) {
    RequeteService requete;
    co_return co_await appeler_sans_resultat(operations::deconnecter, apiBase, token, std::move(requete));
}

asio::awaitable<Resultat<contrat::Lu<ReponseAuth>>> qiv_verifier_token(std::string apiBase, std::string token) {
    RequeteService requete;
    auto reponse = co_await envoyer_avec_token(operations::verifier_token, apiBase, token, std::move(requete));
    co_return lire_reponse_auth(std::move(reponse), operations::verifier_token);
}

}  // namespace reseau_social
