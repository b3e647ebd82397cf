#include "twitch/parametres.hpp"

#include <atomic>
#include <mutex>

#include "lib/journal.hpp"
#include "plateforme/environnement.hpp"

namespace twitch {
namespace {

constexpr std::string_view cible = "qiv_deck_2026_lib::features::twitch";

bool hote_bouclage(std::string_view hote) noexcept {
    if (hote == "localhost" || hote == "[::1]") return true;
    if (!hote.starts_with("127.")) return false;
    for (const char c : hote) {
        if (c != '.' && (c < '0' || c > '9')) return false;
    }
    return true;
}

// The override when it qualifies, else the default; a refused value is reported once per variable.
template <class Accepter>
std::string lire_reglage(std::string_view variable, std::string_view defaut, std::atomic<bool>& deja_signale,
                         Accepter accepter, std::string_view attendu) {
    const auto valeur = plateforme::variable_environnement(variable);
    if (!valeur || valeur->empty()) return std::string(defaut);
    if (std::optional<std::string> accepte = accepter(*valeur)) return *accepte;
    if (!deja_signale.exchange(true)) journal::attention(cible, "[Twitch] {} ignorée : {} attendu", variable, attendu);
    return std::string(defaut);
}

std::string lire_base(std::string_view variable, std::string_view defaut, std::atomic<bool>& deja_signale) {
    return lire_reglage(variable, defaut, deja_signale, base_acceptable, "https, ou http vers 127.0.0.1/localhost,");
}

// An address of `chiffre` ("https://"), or of `clair` ("http://") toward a loopback host only.
std::optional<std::string> adresse_acceptable(std::string_view valeur, std::string_view chiffre, std::string_view clair) {
    for (const char c : valeur) {
        const auto octet = static_cast<unsigned char>(c);
        // No blank or control byte, no user information, query or fragment.
        if (octet <= 32 || octet == 127 || c == '@' || c == '?' || c == '#' || c == '\\') return std::nullopt;
    }
    while (valeur.ends_with('/')) valeur.remove_suffix(1);
    bool securisee = false;
    std::string_view reste;
    if (valeur.starts_with(chiffre)) {
        securisee = true;
        reste = valeur.substr(chiffre.size());
    } else if (valeur.starts_with(clair)) {
        reste = valeur.substr(clair.size());
    } else {
        return std::nullopt;
    }
    std::string_view autorite = reste.substr(0, reste.find('/'));
    std::string_view hote = autorite;
    if (hote.starts_with('[')) {
        hote = hote.substr(0, hote.find(']') + 1);
    } else {
        hote = hote.substr(0, hote.find(':'));
    }
    if (hote.empty()) return std::nullopt;
    if (!securisee && !hote_bouclage(hote)) return std::nullopt;  // a token never travels in clear
    return std::string(valeur);
}

struct LecteurClientId {
    std::mutex mutex;
    std::function<std::optional<std::string>()> lire;
};

LecteurClientId& lecteur_client_id() {
    static LecteurClientId lecteur;
    return lecteur;
}

struct ClientId {
    std::string valeur;
    OrigineClientId origine = OrigineClientId::absent;
};

// The environment's Client-Id when it qualifies, else the settings file's; a refused value is reported
// once per source.
ClientId lire_client_id() {
    static std::atomic<bool> variable_signalee{false};
    static std::atomic<bool> reglage_signale{false};
    if (const auto client_id = plateforme::variable_environnement(variable_client_id); client_id && !client_id->empty()) {
        if (client_id_acceptable(*client_id)) return {*client_id, OrigineClientId::environnement};
        if (!variable_signalee.exchange(true)) {
            journal::attention(cible, "[Twitch] {} ignorée : lettres et chiffres attendus", variable_client_id);
        }
    }
    std::function<std::optional<std::string>()> lire;
    {
        auto& lecteur = lecteur_client_id();
        std::lock_guard verrou(lecteur.mutex);
        lire = lecteur.lire;
    }
    if (lire) {
        if (const auto reglage = lire(); reglage && !reglage->empty()) {
            if (client_id_acceptable(*reglage)) return {*reglage, OrigineClientId::reglages};
            if (!reglage_signale.exchange(true)) journal::attention(cible, "[Twitch] Client-Id des réglages ignoré : lettres et chiffres attendus");
        }
    }
    return {};
}

}  // namespace

void definir_lecteur_client_id(std::function<std::optional<std::string>()> lire) {
    auto& lecteur = lecteur_client_id();
    std::lock_guard verrou(lecteur.mutex);
    lecteur.lire = std::move(lire);
}

OrigineClientId origine_client_id() { return lire_client_id().origine; }

std::optional<std::string> base_acceptable(std::string_view valeur) {
    return adresse_acceptable(valeur, "https://", "http://");
}

std::optional<std::string> adresse_chat_acceptable(std::string_view valeur) {
    return adresse_acceptable(valeur, "wss://", "ws://");
}

bool serveur_chat_acceptable(std::string_view valeur) noexcept {
    if (valeur.empty() || valeur.size() > 253) return false;
    for (const char c : valeur) {
        const bool permis = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!permis) return false;
    }
    return true;
}

bool client_id_acceptable(std::string_view valeur) noexcept {
    if (valeur.empty() || valeur.size() > 64) return false;
    for (const char c : valeur) {
        const bool lettre_ou_chiffre = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!lettre_ou_chiffre) return false;
    }
    return true;
}

ParametresTwitch parametres_twitch() {
    static std::atomic<bool> oauth_signale{false};
    static std::atomic<bool> helix_signale{false};
    static std::atomic<bool> chat_signale{false};
    static std::atomic<bool> serveur_signale{false};
    static std::atomic<bool> emotes_signale{false};
    ParametresTwitch parametres{
        lire_base(variable_base_oauth, base_oauth_defaut, oauth_signale),
        lire_base(variable_base_helix, base_helix_defaut, helix_signale),
        lire_client_id().valeur,
        lire_reglage(variable_adresse_chat, adresse_chat_defaut, chat_signale, adresse_chat_acceptable,
                     "wss, ou ws vers 127.0.0.1/localhost,"),
        lire_reglage(
            variable_serveur_chat, serveur_chat_defaut, serveur_signale,
            [](std::string_view v) { return serveur_chat_acceptable(v) ? std::optional<std::string>(v) : std::nullopt; },
            "un nom d'hôte"),
        lire_base(variable_base_emotes, base_emotes_defaut, emotes_signale),
    };
    return parametres;
}

std::string texte_scopes() {
    std::string texte;
    for (const auto scope : scopes_requis) {
        if (!texte.empty()) texte += ' ';
        texte += scope;
    }
    return texte;
}

}  // namespace twitch
