#include "features/twitch/oauth.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "features/twitch/enregistrements_oauth.hpp"
#include "lib/lecture_json.hpp"
#include "reseau/formulaire.hpp"
#include "reseau/statut_http.hpp"
#include "twitch/helix.hpp"
#include "twitch/journal_twitch.hpp"
#include "twitch/parametres.hpp"

namespace twitch {
namespace {

constexpr std::string_view type_device_code = "urn:ietf:params:oauth:grant-type:device_code";

// The largest body of an OAuth reply: a token, a device code or a validation is a few hundred bytes.
constexpr std::size_t taille_max_reponse_oauth = 64 * 1024;

bool succes(long statut) { return statut >= 200 && statut <= 299; }

// "{label} 403 Forbidden : {body}"
std::string refus(std::string_view label, const reseau::ReponseHttp& reponse, const std::string& texte) {
    return fmt::format("{} {} : {}", label, reseau::texte_statut(reponse.statut), texte);
}

// A POST to the OAuth service with its parameters in the query, no body and no header of its own. The
// address (which holds codes and tokens) never reaches a text: the causes name its host only. Without a
// Client-Id nothing is sent: Twitch would only refuse, or, out of reach, hide what is missing.
// `prefixe` begins the text of a request that got no answer.
asio::awaitable<Resultat<reseau::ReponseHttp>> envoyer_oauth(const HttpClientPartage& http, std::string_view chemin,
                                                            reseau::PairesFormulaire paires, std::string_view operation,
                                                            std::string_view prefixe) {
    const ParametresTwitch parametres = parametres_twitch();
    if (parametres.client_id.empty()) {
        noter_refus(operation, texte_client_id_manquant);
        co_return echec(fmt::format("{}{}", prefixe, texte_client_id_manquant));
    }
    paires.insert(paires.begin(), {"client_id", parametres.client_id});
    reseau::RequeteHttp envoi{
        .methode = reseau::MethodeHttp::post,
        .url = reseau::url_avec_requete(parametres.base_oauth + std::string(chemin), paires),
        .taille_max_corps = taille_max_reponse_oauth,
    };
    const reseau::ClientHttp client = http.client_twitch;  // held for the time of the request
    auto reponse = co_await client.executer(std::move(envoi));
    if (!reponse) co_return echec(sans_reponse(prefixe, reponse.error(), parametres.base_oauth));
    if (succes(reponse->statut)) twitch_a_repondu();
    co_return std::move(*reponse);
}

// A refusal by Twitch, written to the log by its status (never its body) and answered as the page's text.
std::unexpected<std::string> refuse(std::string_view operation, std::string_view label, const reseau::ReponseHttp& reponse,
                                    const std::string& texte) {
    noter_refus(operation, reseau::texte_statut(reponse.statut));
    return echec(refus(label, reponse, texte));
}

std::unexpected<std::string> rate_limite(std::string_view operation) {
    noter_refus(operation, erreur_rate_limite);
    return echec(std::string(erreur_rate_limite));
}

// The decoder's description may quote the reply: only the fact reaches the log.
template <const lecture_json::Schema& S>
Resultat<contrat::Lu<S>> lire_ou(std::string_view texte, std::string_view operation, std::string_view prefixe) {
    auto enregistrement = lire_reponse_oauth(texte, S);
    if (!enregistrement) {
        noter_refus(operation, "réponse invalide");
        return echec(fmt::format("{}{}", prefixe, enregistrement.error()));
    }
    return contrat::Lu<S>{std::move(*enregistrement)};
}

}  // namespace

asio::awaitable<Resultat<contrat::Lu<ReponseDeviceCode>>> twitch_demarrer_device_flow(const HttpClientPartage& http) {
    constexpr std::string_view operation = "Device Code Flow";
    reseau::PairesFormulaire paires{{"scopes", texte_scopes()}};
    auto reponse = co_await envoyer_oauth(http, "/device", std::move(paires), operation, "Erreur Device Code Flow : ");
    if (!reponse) co_return echec(std::move(reponse.error()));
    if (reponse->statut == 429) co_return rate_limite(operation);
    const std::string texte = reponse->texte();
    if (succes(reponse->statut)) co_return lire_ou<ReponseDeviceCode>(texte, operation, "Réponse Device Code invalide : ");
    co_return refuse(operation, "Twitch OAuth", *reponse, texte);
}

asio::awaitable<Resultat<contrat::Lu<ReponseToken>>> twitch_poller_token(const HttpClientPartage& http,
                                                                         std::string device_code) {
    constexpr std::string_view operation = "Polling token";
    reseau::PairesFormulaire paires{{"grant_type", std::string(type_device_code)}, {"device_code", std::move(device_code)}};
    auto reponse = co_await envoyer_oauth(http, "/token", std::move(paires), operation, "Erreur polling token : ");
    if (!reponse) co_return echec(std::move(reponse.error()));
    const std::string texte = reponse->texte();
    if (reponse->statut == 429) co_return rate_limite(operation);
    if (reponse->statut == 400) {
        // Searched as plain text, in this order: the first word found decides. The first two are the
        // flow itself, not failures.
        if (texte.find("authorization_pending") != std::string::npos) {
            twitch_a_repondu();
            co_return echec("en_attente");
        }
        if (texte.find("slow_down") != std::string::npos) {
            twitch_a_repondu();
            co_return echec("ralentir");
        }
        if (texte.find("expired_token") != std::string::npos) {
            noter_refus(operation, "code_expire");
            co_return echec("code_expire");
        }
        noter_refus(operation, reseau::texte_statut(400));
        co_return echec("Twitch OAuth 400 : " + texte);
    }
    if (succes(reponse->statut)) co_return lire_ou<ReponseToken>(texte, operation, "Réponse token invalide : ");
    co_return refuse(operation, "Twitch OAuth", *reponse, texte);
}

asio::awaitable<Resultat<contrat::Lu<ReponseValidate>>> twitch_valider_token(const HttpClientPartage& http,
                                                                             std::string access_token) {
    constexpr std::string_view operation = "Validation token";
    auto autorisation = entete_autorisation("OAuth", access_token);
    if (!autorisation) co_return echec(std::move(autorisation.error()));
    const std::string base = parametres_twitch().base_oauth;
    reseau::RequeteHttp envoi{
        .url = base + "/validate",
        .entetes = {{"Authorization", std::move(*autorisation)}},
        .taille_max_corps = taille_max_reponse_oauth,
    };
    const reseau::ClientHttp client = http.client_twitch;
    auto reponse = co_await client.executer(std::move(envoi));
    if (!reponse) co_return echec(sans_reponse("Erreur validation token : ", reponse.error(), base));
    if (succes(reponse->statut)) twitch_a_repondu();
    const std::string texte = reponse->texte();
    if (reponse->statut == 429) co_return rate_limite(operation);
    if (reponse->statut == 401) {
        noter_refus(operation, "token_invalide");
        co_return echec("token_invalide");
    }
    if (succes(reponse->statut)) co_return lire_ou<ReponseValidate>(texte, operation, "Réponse validation invalide : ");
    co_return refuse(operation, "Validation token", *reponse, texte);
}

asio::awaitable<Resultat<contrat::Lu<ReponseToken>>> twitch_refresh_token(const HttpClientPartage& http,
                                                                          std::string refresh_token) {
    constexpr std::string_view operation = "Refresh token";
    reseau::PairesFormulaire paires{{"grant_type", "refresh_token"}, {"refresh_token", std::move(refresh_token)}};
    auto reponse = co_await envoyer_oauth(http, "/token", std::move(paires), operation, "Erreur refresh token : ");
    if (!reponse) co_return echec(std::move(reponse.error()));
    const std::string texte = reponse->texte();
    if (reponse->statut == 429) co_return rate_limite(operation);
    if (succes(reponse->statut)) co_return lire_ou<ReponseToken>(texte, operation, "Réponse refresh invalide : ");
    co_return refuse(operation, "Refresh token", *reponse, texte);
}

asio::awaitable<Resultat<void>> twitch_revoquer_token(const HttpClientPartage& http, std::string access_token) {
    reseau::PairesFormulaire paires{{"token", std::move(access_token)}};
    auto reponse = co_await envoyer_oauth(http, "/revoke", std::move(paires), "Révocation token", "Erreur révocation token : ");
    if (!reponse) co_return echec(std::move(reponse.error()));
    // Any answer will do, a token that Twitch already held for invalid included.
    co_return Resultat<void>{};
}

std::vector<std::string> scopes_manquants(const std::vector<std::string>& scopes_token) {
    std::vector<std::string> manquants;
    for (const auto scope : scopes_requis) {
        if (std::ranges::find(scopes_token, scope) == scopes_token.end()) manquants.emplace_back(scope);
    }
    return manquants;
}

asio::awaitable<Resultat<std::vector<std::string>>> twitch_scopes_manquants(std::vector<std::string> scopes_token) {
    co_return scopes_manquants(scopes_token);
}

asio::awaitable<Resultat<SourceClientId>> twitch_origine_client_id() { co_return SourceClientId{origine_client_id()}; }

}  // namespace twitch
