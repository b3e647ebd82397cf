#pragma once
// The texts of the OBS connection that the page shows or compares, each written once.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "lib/json.hpp"

namespace obs::textes {

inline constexpr std::string_view cible = "qiv_deck_2026_lib::obs::client";

inline constexpr std::string_view non_connecte = "Non connecté à OBS";
inline constexpr std::string_view connexion_fermee = "Connexion OBS fermée";
inline constexpr std::string_view requete_annulee = "Requête annulée (connexion fermée)";
inline constexpr std::string_view deconnexion_demandee = "Déconnexion demandée";
inline constexpr std::string_view fermee_par_obs = "Connexion fermée par OBS";
inline constexpr std::string_view mot_de_passe_requis =
    "OBS requiert un mot de passe. Dans OBS : Outils → Paramètres du serveur WebSocket → cochez 'Activer "
    "l'authentification' pour voir le Server Secret, ou décochez-la pour désactiver l'auth.";
inline constexpr std::string_view hello_renvoye =
    "OBS a renvoyé un Hello — l'identification a été rejetée. Vérifiez le mot de passe (Server Secret).";

// A duration in seconds as the texts write it: "10", or "0.25" for what is not whole.
inline std::string secondes(std::chrono::steady_clock::duration duree) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(duree).count();
    if (ms % 1000 == 0) return fmt::format("{}", ms / 1000);
    return fmt::format("{}", static_cast<double>(ms) / 1000.0);
}

inline std::string timeout_requete(std::chrono::steady_clock::duration delai) {
    return fmt::format("Timeout : OBS n'a pas répondu en {}s", secondes(delai));
}

// A handshake that does not complete: reported like a failed attempt, then retried.
inline std::string timeout_identification(std::chrono::steady_clock::duration delai) {
    return fmt::format("Timeout : OBS n'a pas terminé l'identification en {}s", secondes(delai));
}

inline std::string requete_echouee(std::string_view type, const std::optional<std::string>& commentaire) {
    return fmt::format("Requête {} échouée : {}", type, commentaire.value_or(""));
}

inline std::string injoignable(std::string_view url) {
    return fmt::format("Impossible de joindre OBS sur {}. Vérifiez qu'OBS est lancé et que le WebSocket est activé "
                       "(Outils → Paramètres du serveur WebSocket).",
                       url);
}

// "code=4009, reason=Authentication failed.", or "sans raison" for a close frame without code.
inline std::string description_fermeture(std::optional<std::uint16_t> code, std::string_view raison) {
    if (!code) return "sans raison";
    return fmt::format("code={}, reason={}", *code, raison);
}

}  // namespace obs::textes

namespace obs {

// The payload of "obs:connexion": `etat` then `erreur` (null unless `etat` is "erreur").
inline Json etat_connexion(std::string_view etat, std::optional<std::string_view> erreur = std::nullopt) {
    Json charge = Json::object();
    charge["etat"] = etat;
    charge["erreur"] = erreur ? Json(*erreur) : Json(nullptr);
    return charge;
}

}  // namespace obs
