#pragma once
// The chat's credentials, read from the token vault "twitch.hold" that the page writes at the Twitch
// sign-in (client "twitch_client", record "tokens"). Read anew at every chat start, never written: the
// chat only reads, so a vault password missing from the Secret Service is an error for the page (sign in
// again), never the creation of a new password that could not open the existing vault.

#include <string>
#include <string_view>

#include "hote/app_handle.hpp"
#include "lib/asio.hpp"
#include "lib/resultat.hpp"

namespace chat {

struct TokensTwitch {
    std::string access_token;  // a secret: never logged, never returned to the page
    std::string login;         // the IRC nick and the channel joined

    TokensTwitch() = default;
    TokensTwitch(std::string token, std::string nom) : access_token(std::move(token)), login(std::move(nom)) {}
    TokensTwitch(const TokensTwitch&) = default;
    TokensTwitch(TokensTwitch&&) noexcept = default;
    TokensTwitch& operator=(const TokensTwitch&) = default;
    TokensTwitch& operator=(TokensTwitch&&) noexcept = default;
    ~TokensTwitch();
};

inline constexpr std::string_view fichier_coffre = "twitch.hold";
inline constexpr std::string_view ancien_fichier_sel = "salt.txt";  // in the local data folder (earlier versions)
inline constexpr std::string_view client_coffre = "twitch_client";
inline constexpr std::string_view enregistrement_tokens = "tokens";

// The texts that send the user back to the Twitch sign-in (the page looks for "connectez-vous à Twitch").
inline constexpr std::string_view erreur_coffre_introuvable = "Coffre Twitch introuvable — connectez-vous à Twitch d'abord";
inline constexpr std::string_view erreur_cle_absente =
    "Lecture clé coffre : clé du coffre absente du trousseau — reconnectez-vous à Twitch";
inline constexpr std::string_view erreur_aucun_token_stocke = "Aucun token Twitch stocké — connectez-vous à Twitch d'abord";
inline constexpr std::string_view erreur_token_vide = "Aucun token Twitch trouvé — connectez-vous à Twitch d'abord";
inline constexpr std::string_view erreur_login_manquant = "Login Twitch manquant dans les tokens — reconnectez-vous à Twitch";

// The record's text decoded: "access_token" a required string, "login" an optional one (else empty),
// other keys ignored; a key given twice, a wrong kind or malformed JSON fails with the reader's text.
Resultat<TokensTwitch> decoder_tokens(std::string_view texte);

// Reads the vault with the password of the Secret Service entry ("Tessaron", "xlqypk-ngnaf-npm").
// Errors, in the order checked: "app_data_dir introuvable : {}", "app_local_data_dir introuvable : {}",
// the missing vault, "Lecture clé coffre : {}" (or the missing entry), "Sel du coffre : {}",
// "Chargement du coffre échoué : {}", "load_client twitch_client : {}", the missing record,
// "Tokens UTF-8 invalide : {}", "Désérialisation tokens : {}", the empty token, the missing login.
asio::awaitable<Resultat<TokensTwitch>> lire_tokens_twitch(AppHandle& app);

}  // namespace chat
