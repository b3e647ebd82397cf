#include "twitch/helix.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "lib/lecture_json.hpp"
#include "reseau/statut_http.hpp"
#include "twitch/journal_twitch.hpp"
#include "twitch/parametres.hpp"

namespace twitch {

Resultat<std::string> entete_autorisation(std::string_view schema, std::string_view token) {
    std::string valeur = fmt::format("{} {}", schema, token);
    if (!reseau::valeur_entete_valide(valeur)) return echec(std::string(erreur_entete_autorisation));
    return valeur;
}

Resultat<std::string> verifier_reponse_helix(const reseau::ReponseHttp& reponse, std::string_view label) {
    std::string texte = reponse.texte();
    if (reponse.statut == 429) return echec(std::string(erreur_rate_limite));
    if (reponse.statut == 401) return echec(std::string(erreur_token_expire));
    if (reponse.statut < 200 || reponse.statut > 299) {
        return echec(fmt::format("{} {} : {}", label, reseau::texte_statut(reponse.statut), texte));
    }
    return texte;
}

asio::awaitable<Resultat<std::string>> appeler_helix(const reseau::ClientHttp& client, const OperationHelix& operation,
                                                     std::string_view token, reseau::PairesFormulaire requete,
                                                     std::optional<std::string> corps_json) {
    auto autorisation = entete_autorisation("Bearer", token);
    if (!autorisation) co_return echec(std::move(autorisation.error()));
    const ParametresTwitch parametres = parametres_twitch();
    if (parametres.client_id.empty()) {
        std::string texte = fmt::format("{}{}", operation.erreur_envoi, texte_client_id_manquant);
        noter_refus(operation.label, texte_client_id_manquant);
        co_return echec(std::move(texte));
    }
    reseau::RequeteHttp envoi{
        .methode = operation.methode,
        .url = reseau::url_avec_requete(parametres.base_helix + std::string(operation.chemin), requete),
        .entetes = {{"Authorization", std::move(*autorisation)}, {"Client-Id", parametres.client_id}},
        .taille_max_corps = taille_max_reponse_helix,
    };
    if (corps_json) {
        envoi.entetes.emplace_back("Content-Type", "application/json");
        envoi.corps = std::move(*corps_json);
    }
    const reseau::ClientHttp client_tenu = client;  // held for the time of the request
    auto reponse = co_await client_tenu.executer(std::move(envoi));
    if (!reponse) co_return echec(sans_reponse(operation.erreur_envoi, reponse.error(), parametres.base_helix));
    auto texte = verifier_reponse_helix(*reponse, operation.label);
    if (texte) {
        twitch_a_repondu();
    } else {
        // The short words as they are; any other refusal by its status, its body left out.
        const bool mot = reponse->statut == 429 || reponse->statut == 401;
        noter_refus(operation.label, mot ? texte.error() : reseau::texte_statut(reponse->statut));
    }
    co_return texte;
}

Resultat<Json> lire_corps_json(std::string_view texte, std::string_view prefixe_erreur) {
    auto corps = analyser_json(texte);
    if (!corps) return echec(fmt::format("{}{}", prefixe_erreur, corps.error()));
    return corps;
}

Json donnees_liste(const Json& corps) {
    if (corps.is_object()) {
        if (const auto it = corps.find("data"); it != corps.end()) return *it;
    }
    return Json::array();
}

const Json* premiere_donnee(const Json& corps) {
    if (!corps.is_object()) return nullptr;
    const auto it = corps.find("data");
    if (it == corps.end() || !it->is_array() || it->empty()) return nullptr;
    return &it->front();
}

std::optional<std::string> curseur_pagination(const Json& corps) {
    if (!corps.is_object()) return std::nullopt;
    const auto pagination = corps.find("pagination");
    if (pagination == corps.end() || !pagination->is_object()) return std::nullopt;
    const auto curseur = pagination->find("cursor");
    if (curseur == pagination->end() || !curseur->is_string()) return std::nullopt;
    return curseur->get<std::string>();
}

std::int64_t taille_page(std::optional<std::int64_t> demandee, std::int64_t defaut) noexcept {
    if (!demandee) return defaut;
    return std::clamp<std::int64_t>(*demandee, 1, 100);
}

asio::awaitable<Resultat<Json>> lire_json_helix(const reseau::ClientHttp& client, const OperationHelix& operation,
                                                std::string_view token, reseau::PairesFormulaire requete) {
    auto texte = co_await appeler_helix(client, operation, token, std::move(requete));
    if (!texte) co_return echec(std::move(texte.error()));
    auto corps = lire_corps_json(*texte, operation.erreur_json);
    if (!corps) noter_refus(operation.label, "réponse invalide");
    co_return corps;
}

asio::awaitable<Resultat<PageHelix>> lire_page_helix(const reseau::ClientHttp& client, const OperationHelix& operation,
                                                     std::string_view token, reseau::PairesFormulaire requete,
                                                     const lecture_json::Schema& schema) {
    auto corps = co_await lire_json_helix(client, operation, token, std::move(requete));
    if (!corps) co_return echec(std::move(corps.error()));
    auto entrees = lecture_json::lire_liste(donnees_liste(*corps), schema);
    if (!entrees) {
        noter_refus(operation.label, "réponse invalide");
        co_return echec(fmt::format("{}{}", operation.erreur_forme, entrees.error()));
    }
    co_return PageHelix{std::move(*corps), std::move(*entrees)};
}

asio::awaitable<Resultat<Json>> lire_liste_helix(const reseau::ClientHttp& client, const OperationHelix& operation,
                                                 std::string_view token, reseau::PairesFormulaire requete,
                                                 const lecture_json::Schema& schema) {
    auto page = co_await lire_page_helix(client, operation, token, std::move(requete), schema);
    if (!page) co_return echec(std::move(page.error()));
    co_return std::move(page->entrees);
}

}  // namespace twitch
