#include "features/chat/twitch/identifiants.hpp"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "hote/plugins/coffre.hpp"
#include "lib/lecture_json.hpp"
#include "lib/runtime.hpp"
#include "lib/utf8.hpp"
#include "plateforme/cle_coffre.hpp"
#include "plateforme/memoire_protegee.hpp"

namespace chat {
namespace {

namespace fs = std::filesystem;

inline constexpr lecture_json::Champ champs_tokens[] = {
    {"access_token"},
    {"login", lecture_json::Genre::texte, lecture_json::Presence::facultative},
};
inline constexpr lecture_json::Schema Tokens{"TokensTwitch", champs_tokens, lecture_json::Forme::objet};

// Opens the vault and copies the record's bytes out; the vault and its key are wiped when it returns.
Resultat<plateforme::OctetsSecrets> lire_enregistrement_tokens(const fs::path& coffre, const fs::path& ancien_sel,
                                                              std::string_view mot_de_passe) {
    auto lu = coffre::sel_du_coffre(coffre, ancien_sel);
    if (!lu) return echec("Sel du coffre : " + lu.error());
    auto ouvert = coffre::Coffre::ouvrir(coffre, mot_de_passe, *lu);
    if (!ouvert) return echec("Chargement du coffre échoué : " + ouvert.error());
    const coffre::Client* client = ouvert->trouver_client(client_coffre);
    if (client == nullptr) {
        return echec(fmt::format("load_client {} : Client introuvable dans le coffre : {}", client_coffre, client_coffre));
    }
    const auto enregistrement = client->find(enregistrement_tokens);
    if (enregistrement == client->end()) return echec(std::string(erreur_aucun_token_stocke));
    return enregistrement->second;
}

}  // namespace

TokensTwitch::~TokensTwitch() {
    plateforme::effacer_texte(access_token);
}

Resultat<TokensTwitch> decoder_tokens(std::string_view texte) {
    auto lu = lecture_json::lire_enregistrement_texte(texte, Tokens, lecture_json::CleRepetee::refusee);
    if (!lu) return echec("Désérialisation tokens : " + lu.error());
    TokensTwitch tokens((*lu)["access_token"].get_ref<std::string&>(), lu->value("login", std::string()));
    plateforme::effacer_texte((*lu)["access_token"].get_ref<std::string&>());
    return tokens;
}

asio::awaitable<Resultat<TokensTwitch>> lire_tokens_twitch(AppHandle& app) {
    const auto donnees = app.dossier(DossierApp::donnees);
    if (!donnees) co_return echec("app_data_dir introuvable : " + donnees.error());
    const auto locales = app.dossier(DossierApp::donnees_locales);
    if (!locales) co_return echec("app_local_data_dir introuvable : " + locales.error());
    const fs::path coffre = *donnees / fichier_coffre;
    const fs::path sel = *locales / ancien_fichier_sel;

    // Without a vault there is nothing to open: the Secret Service is not even asked.
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(coffre, ec))) co_return echec(std::string(erreur_coffre_introuvable));

    auto mot_de_passe = co_await plateforme::lire_cle_coffre(plateforme::SERVICE_COFFRE, plateforme::COMPTE_COFFRE);
    if (!mot_de_passe) co_return echec("Lecture clé coffre : " + mot_de_passe.error());
    if (!*mot_de_passe) co_return echec(std::string(erreur_cle_absente));

    // Argon2 takes a noticeable moment: it runs on the blocking pool, not on a worker of the runtime.
    auto ouverture = [&coffre, &sel, &mot_de_passe] {
        auto lu = lire_enregistrement_tokens(coffre, sel, **mot_de_passe);
        plateforme::effacer_texte(**mot_de_passe);
        return lu;
    };
    auto octets = co_await executer_bloquant(std::move(ouverture));
    if (!octets) co_return echec(std::move(octets.error()));

    const std::string_view texte(reinterpret_cast<const char*>(octets->data()), octets->size());
    if (!utf8_valide(texte)) co_return echec("Tokens UTF-8 invalide : séquence d'octets invalide");
    auto tokens = decoder_tokens(texte);
    if (!tokens) co_return echec(std::move(tokens.error()));
    if (tokens->access_token.empty()) co_return echec(std::string(erreur_token_vide));
    if (tokens->login.empty()) co_return echec(std::string(erreur_login_manquant));
    co_return std::move(*tokens);
}

}  // namespace chat
