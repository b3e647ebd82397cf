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
inline constexpr std::string_view requete_annulee = "Requête annulée (connexion fermée)";
inline constexpr std::string_view deconnexion_demandee = "Déconnexion demandée";
inline constexpr std::string_view fermee_par_obs = "Connexion fermée par OBS";
inline constexpr std::string_view mot_de_passe_requis =
    "OBS requiert un mot de passe. Dans OBS : Outils → Paramètres du serveur WebSocket → cochez 'Activer "
    "l'authentification' pour voir le Server Secret, ou décochez-la pour désactiver l'auth.";
inline constexpr std::string_view hello_renvoye =
    "OBS a renvoyé un Hello — l'identification a été rejetée. Vérifiez le mot de passe (Server Secret).";

// An OBS whose obs-websocket speaks another version of the protocol than this program: `constat` says
// what OBS announced or chose.
inline std::string version_non_prise_en_charge(std::string_view constat) {
    return fmt::format("Version du protocole non prise en charge : {}. Ce programme parle obs-websocket 5, "
                       "protocole version 1 : mettez OBS ou le programme à jour.",
                       constat);
}

// The close code of obs-websocket for an Identify whose version it does not speak.
inline constexpr std::uint16_t fermeture_version_refusee = 4010;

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

// What OBS sent in its place in a text the page sees: its size only, never the bytes themselves.
inline std::string taille_recue(std::size_t octets) { return fmt::format("{} octets", octets); }

// OBS's own bytes in a log line: at most `maximum` bytes (cut on a character boundary), then "…".
inline std::string extrait(std::string_view texte, std::size_t maximum = 512) {
    if (texte.size() <= maximum) return std::string(texte);
    std::size_t fin = maximum;
    while (fin > 0 && (static_cast<unsigned char>(texte[fin]) & 0xC0) == 0x80) --fin;
    return std::string(texte.substr(0, fin)) + "…";
}

// "code=4009, reason=Authentication failed.", or "sans raison" for a close frame without code.
inline std::string description_fermeture(std::optional<std::uint16_t> code, std::string_view raison) {
    if (!code) return "sans raison";
    return fmt::format("code={}, reason={}", *code, raison);
}

}  // namespace obs::textes


namespace obs {

// Why a connection attempt never reached Identified. The supervisor sorts attempts by it: a failure to
// reach OBS is retried without telling the page, the others are shown.
enum class GenreEchecSession : std::uint8_t {
    injoignable,           // the WebSocket could not be opened
    flux_ferme,            // the connection ended during the handshake
    arret,                 // the supervisor was told to stop
    delai_identification,  // Hello and Identified did not come in time
    transport,             // an error of the open connection
    fermee_par_obs,        // OBS sent a close frame during the handshake (a refused password among others)
    message_invalide,      // a text that is not an obs-websocket envelope
    hello_invalide,
    mot_de_passe_requis,
    json,
    envoi_identifiant,
    identification_rejetee,  // a second Hello instead of Identified
    reponse_inattendue,      // another op instead of Identified
    version_protocole,       // OBS speaks another version of the protocol
};

struct EchecSession {
    GenreEchecSession genre = GenreEchecSession::transport;
    std::string texte;    // what the page may see: never OBS's raw payload
    std::string journal;  // the log's fuller account, when it differs (OBS's bytes, cut short)

    const std::string& pour_journal() const { return journal.empty() ? texte : journal; }
};

// Failures to reach OBS: retried with the back-off, the page keeps showing "en-cours".
inline bool est_silencieux(GenreEchecSession genre) {
    return genre == GenreEchecSession::injoignable || genre == GenreEchecSession::flux_ferme;
}

}  // namespace obs
