#include "features/reseau_social/requetes.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "lib/journal_echecs.hpp"
#include "lib/url_whatwg.hpp"
#include "reseau/cause_echec.hpp"
#include "reseau/statut_http.hpp"

namespace reseau_social {
namespace {

bool hote_local(const std::optional<std::string>& hote) {
    if (!hote) return false;
    // The URL reader writes an IPv4 host in dotted decimal and an IPv6 one in its shortest form; a name
    // such as "127.example.net" stays a name and is not this machine.
    const bool ipv4 = !hote->empty() && std::ranges::all_of(*hote, [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
    return *hote == "localhost" || (ipv4 && hote->starts_with("127.")) || *hote == "[::1]";
}

constexpr std::string_view cible = "qiv_deck_2026_lib::features::reseau_social";
constexpr std::string_view service = "ReseauSocial";

std::string avec_prefixe(std::string_view prefixe, std::string_view detail) {
    return fmt::format("{}{}", prefixe, detail);
}

}  // namespace

Resultat<reseau::ClientHttp> client_avec_token(std::string_view token, std::chrono::milliseconds delai) {
    reseau::OptionsClientHttp options;
    options.delai_total = delai;
    options.redirections_max = 0;
    if (!token.empty()) {
        std::string autorisation = fmt::format("Bearer {}", token);
        if (reseau::valeur_entete_valide(autorisation)) {
            options.entetes_defaut.emplace_back("Authorization", std::move(autorisation));
        }
    }
    return reseau::ClientHttp::creer(std::move(options));
}

reseau::ClientHttp client_sans_redirection(const reseau::ClientHttp& client_general) {
    reseau::OptionsClientHttp options = client_general.options();
    options.redirections_max = 0;
    return client_general.avec_options(std::move(options));
}

std::string encoder_requete(std::string_view texte) {
    std::string sortie;
    sortie.reserve(texte.size());
    for (const char c : texte) {
        const auto octet = static_cast<unsigned char>(c);
        const bool reserve = (octet >= 'A' && octet <= 'Z') || (octet >= 'a' && octet <= 'z') ||
                             (octet >= '0' && octet <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (reserve) sortie += c;
        else sortie += fmt::format("%{:02X}", octet);
    }
    return sortie;
}

Resultat<std::string> adresse_service(std::string_view api_base, std::string_view chemin) {
    auto url = url_whatwg::analyser_url(fmt::format("{}{}", api_base, chemin));
    if (!url) return echec(std::move(url.error()));
    if (url->schema == "https") return std::move(url->href);
    if (url->schema != "http") return echec(fmt::format("schéma « {} » non pris en charge (http ou https)", url->schema));
    if (!hote_local(url->hote)) {
        return echec("http:// refusé hors de cette machine : mots de passe et jetons ne voyagent qu'en https://");
    }
    return std::move(url->href);
}

std::string ecrire_corps(const CorpsJson& corps) {
    Json objet = Json::object();
    for (const auto& [cle, valeur] : corps) objet[cle] = valeur;  // the map's order: ascending bytes
    return json_compact(objet);
}

asio::awaitable<Resultat<ReponseService>> envoyer(const reseau::ClientHttp& client, const OperationService& operation,
                                                  std::string_view api_base, RequeteService requete) {
    auto adresse = adresse_service(api_base, fmt::format("{}{}", operation.chemin, requete.requete));
    if (!adresse) co_return echec(avec_prefixe(operation.erreur_envoi, adresse.error()));
    reseau::RequeteHttp envoi{
        .methode = operation.methode, .url = std::move(*adresse), .taille_max_corps = taille_max_reponse_service};
    if (requete.corps) {
        envoi.entetes.emplace_back("Content-Type", "application/json");
        envoi.corps = ecrire_corps(*requete.corps);
    }
    envoi.multipart = std::move(requete.formulaire);
    const reseau::ClientHttp client_tenu = client;  // held for the time of the request
    const std::string destination = envoi.url;
    auto reponse = co_await client_tenu.executer(std::move(envoi));
    using enum reseau::GenreErreurHttp;
    if (!reponse && (reponse.error().statut_recu == 0 || reponse.error().genre == corps_trop_grand ||
                     reponse.error().genre == longueur_trop_grande)) {
        std::string texte = avec_prefixe(operation.erreur_envoi, reseau::cause_echec(reponse.error(), destination));
        journal::echec_service(cible, service, texte);
        co_return echec(std::move(texte));
    }
    // The status and headers had come: the body, cut short, counts as empty.
    ReponseService recue = reponse ? ReponseService{reponse->statut, reponse->texte()}
                                   : ReponseService{reponse.error().statut_recu, {}};
    // A refusal by its status only: its body may quote what was sent.
    if (recue.succes()) journal::service_joint(service);
    else journal::echec_service(cible, service, avec_prefixe(operation.erreur_envoi, reseau::texte_statut(recue.statut)));
    co_return recue;
}

std::string extraire_erreur_http(const ReponseService& reponse) {
    const auto corps = lecture_json::lire_valeur_texte(reponse.texte);
    if (corps && corps->is_object()) {
        const auto erreur = corps->find("error");
        if (erreur != corps->end() && erreur->is_string()) return erreur->get<std::string>();
    }
    return fmt::format("HTTP {} : {}", reseau::texte_statut(reponse.statut), reponse.texte);
}

Resultat<std::string> texte_si_succes(ReponseService reponse) {
    if (!reponse.succes()) return echec(extraire_erreur_http(reponse));
    return std::move(reponse.texte);
}

asio::awaitable<Resultat<ReponseService>> envoyer_avec_token(const OperationService& operation,
                                                             std::string_view api_base, std::string_view token,
                                                             RequeteService requete) {
    auto client = client_avec_token(token);
    if (!client) co_return echec(avec_prefixe(operation.erreur_envoi, client.error()));
    co_return co_await envoyer(*client, operation, api_base, std::move(requete));
}

asio::awaitable<Resultat<void>> appeler_sans_resultat(const OperationService& operation, std::string_view api_base,
                                                      std::string_view token, RequeteService requete) {
    auto reponse = co_await envoyer_avec_token(operation, api_base, token, std::move(requete));
    if (!reponse) co_return echec(std::move(reponse.error()));
    if (!reponse->succes()) co_return echec(extraire_erreur_http(*reponse));
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<Json>> appeler_json(const OperationService& operation, std::string_view api_base,
                                             std::string_view token, RequeteService requete) {
    auto reponse = co_await envoyer_avec_token(operation, api_base, token, std::move(requete));
    if (!reponse) co_return echec(std::move(reponse.error()));
    auto texte = texte_si_succes(std::move(*reponse));
    if (!texte) co_return echec(std::move(texte.error()));
    auto corps = lecture_json::lire_valeur_texte(*texte);
    if (!corps) co_return echec(avec_prefixe(operation.erreur_json, corps.error()));
    co_return std::move(*corps);
}

const Json* membre_tableau(const Json& corps, std::string_view cle) {
    if (!corps.is_object()) return nullptr;
    const auto membre = corps.find(cle);
    if (membre == corps.end() || !membre->is_array()) return nullptr;
    return &*membre;
}

Resultat<std::string> texte_requis(const Json& corps, std::string_view cle, const OperationService& operation) {
    if (corps.is_object()) {
        const auto membre = corps.find(cle);
        if (membre != corps.end() && membre->is_string()) return membre->get<std::string>();
    }
    return echec(std::string(operation.erreur_manquant));
}

Resultat<Json> liste_requise(const Json& corps, std::string_view cle, const lecture_json::Schema& schema,
                             const OperationService& operation) {
    const Json* tableau = membre_tableau(corps, cle);
    if (tableau == nullptr) return echec(std::string(operation.erreur_manquant));
    auto liste = lecture_json::lire_liste(*tableau, schema);
    if (!liste) return echec(avec_prefixe(operation.erreur_forme, liste.error()));
    return liste;
}

}  // namespace reseau_social
