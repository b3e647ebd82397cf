#pragma once
// A loopback fake of Twitch's OAuth 2 service (device-code grant, refresh with rotation, validation,
// revocation) and of the Helix endpoints the core uses, written from Twitch's public API behaviour and
// served by `ServeurHttpFactice`. The code under test only gets its base addresses:
//   TwitchFactice twitch;
//   setenv("QIV_TWITCH_OAUTH_BASE", twitch.base_oauth().c_str(), 1);
// A test drives the user's side (approving, refusing, letting a code expire) through its methods, and may
// answer any request itself with `intercepter` (a status, a body, a cut, a delay).

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fakes/serveur_http_factice.hpp"

namespace aides {

class TwitchFactice {
public:
    static constexpr std::string_view client_id = "qivfactice0123456789abcdefghij";  // 30 letters and digits
    static constexpr std::string_view broadcaster_id = "424242";
    static constexpr std::string_view broadcaster_login = "streameuse";
    // An access token of the broadcaster with every scope, valid from the start.
    static constexpr std::string_view token_initial = "tokeninitialhelix000000000000";

    TwitchFactice();

    std::string base_oauth() const { return serveur_.base() + "/oauth2"; }
    std::string base_helix() const { return serveur_.base() + "/helix"; }
    // The pictures the fake serves: one avatar drawn for everybody, told apart per user by its query.
    std::string adresse_avatar(std::string_view user_id) const { return serveur_.base() + "/images/avatar.png?id=" + std::string(user_id); }
    std::string adresse_image(std::string_view nom) const { return serveur_.base() + "/images/" + std::string(nom) + ".png"; }
    std::vector<RequeteFactice> requetes() const { return serveur_.requetes(); }
    std::uint16_t port() const { return serveur_.port(); }

    // The user's side of the device-code grant, by the code they type.
    void approuver(std::string_view user_code);
    void refuser(std::string_view user_code);
    void expirer(std::string_view user_code);
    // Polls of one device code sooner than this after the previous one get "slow_down" (0: never).
    void fixer_intervalle(std::chrono::seconds intervalle);

    // The channel's audience, made up: followers "f1".. "fN" (most recent first), subscribers "s1".."sN"
    // (every third one gifted), in pages of the requested size. Any user id made of digits is a viewer
    // "viewer{id}" to "/users", and a follower is found there by its id or its login "follower{n}".
    void fixer_audience(int followers, int abonnes);
    // Followers "f1".."fN" each have one clip on their own channel ("ClipF{n}"); the others none. The
    // streamer's channel always has three ("ClipSlug1".."ClipSlug3").
    void fixer_followers_avec_clip(int nombre);

    // Twitch's GraphQL endpoint, where a page turns a clip's slug into its video address, and the clip
    // videos themselves (a short H.264 MP4 made with ffmpeg), over TLS with the test's own authority as
    // Twitch serves them on hosts of their own. Started on first use; the web client identifier it wants:
    static constexpr std::string_view client_id_gql = "gqlfactice0123456789abcdefghij";
    std::string adresse_gql();  // "https://127.0.0.1:{port}/gql"
    std::vector<RequeteFactice> requetes_gql() const;

    bool token_actif(std::string_view access_token) const;
    bool refresh_actif(std::string_view refresh_token) const;
    // Every access token, refresh token and device code handed out so far (to look for them in logs).
    std::vector<std::string> secrets_emis() const;

    // Twitch's side of a token's life: every access token expires (refresh tokens still serve), or every
    // token and refresh token is revoked (a refresh is then refused).
    void expirer_acces();
    void oublier_jetons();

    // Twitch out of reach and back (connections refused meanwhile), on the same address.
    void interrompre() { serveur_.interrompre(); }
    void reprendre() { serveur_.reprendre(); }

    // Answers a request instead of the fake when it returns a reply.
    using Interception = InterceptionFactice::Fonction;
    void intercepter(Interception interception) { interception_.fixer(std::move(interception)); }

private:
    struct CodeAppareil {
        std::string user_code;
        std::vector<std::string> scopes;
        enum class Etat { en_attente, approuve, refuse, expire, consomme } etat = Etat::en_attente;
        std::optional<std::chrono::steady_clock::time_point> dernier_poll;
    };
    struct Jetons {
        std::string user_id;
        std::vector<std::string> scopes;
    };

    ReponseFactice repondre(const RequeteFactice& requete);
    ReponseFactice repondre_gql(const RequeteFactice& requete);
    // The clip of that slug as Helix describes it, when one of the channels has it.
    std::optional<Json> clip_connu(std::string_view slug, const std::string& base) const;
    ReponseFactice oauth(const RequeteFactice& requete, std::string_view chemin, const PairesRequete& paires);
    ReponseFactice helix(const RequeteFactice& requete, std::string_view chemin, const PairesRequete& paires);
    ReponseFactice emettre_jetons(const std::string& user_id, const std::vector<std::string>& scopes);
    void changer_etat(std::string_view user_code, CodeAppareil::Etat etat);

    mutable std::mutex mutex_;
    InterceptionFactice interception_;
    std::chrono::seconds intervalle_{0};
    std::uint64_t compteur_ = 0;
    std::map<std::string, CodeAppareil, std::less<>> codes_;             // by device code
    std::map<std::string, Jetons, std::less<>> tokens_actifs_;           // by access token
    std::map<std::string, Jetons, std::less<>> refresh_actifs_;          // by refresh token
    std::vector<std::string> secrets_emis_;
    int followers_ = 0;
    int abonnes_ = 0;
    int followers_avec_clip_ = 0;
    std::set<std::string, std::less<>> vips_;
    std::set<std::string, std::less<>> moderateurs_;
    std::map<std::string, std::string, std::less<>> bannis_;  // user id → reason
    std::string titre_ = "Titre initial";
    ServeurHttpFactice serveur_;  // it stops before the state above goes
    mutable std::mutex mutex_gql_;
    std::unique_ptr<ServeurHttpFactice> serveur_gql_;  // last: it stops first
};

// Answers every request of the fake with the reply the test sets, until it is cleared. The reply lives as
// long as the fake may still call the interception (its handler thread can outlive this object).
class RepliqueImposee {
public:
    explicit RepliqueImposee(TwitchFactice& twitch) {
        twitch.intercepter([etat = etat_](const RequeteFactice&) -> std::optional<ReponseFactice> {
            std::lock_guard verrou(etat->mutex);
            return etat->reponse;
        });
    }
    void fixer(ReponseFactice reponse) {
        std::lock_guard verrou(etat_->mutex);
        etat_->reponse = std::move(reponse);
    }
    // The fake answers as it does by itself again.
    void effacer() {
        std::lock_guard verrou(etat_->mutex);
        etat_->reponse.reset();
    }

private:
    struct Etat {
        std::mutex mutex;
        std::optional<ReponseFactice> reponse;
    };
    std::shared_ptr<Etat> etat_ = std::make_shared<Etat>();
};

// Points the program started by a test at the fake (its OAuth and Helix addresses, its client id) for the
// life of the object.
class EnvironnementTwitch {
public:
    explicit EnvironnementTwitch(const TwitchFactice& twitch);
    ~EnvironnementTwitch();
    EnvironnementTwitch(const EnvironnementTwitch&) = delete;
    EnvironnementTwitch& operator=(const EnvironnementTwitch&) = delete;
};

}  // namespace aides
