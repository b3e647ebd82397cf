#pragma once
// A loopback HTTP/1.1 server for tests of outside services (Twitch, Openverse, the community service,
// the diagnostics): 127.0.0.1 on a port chosen by the system, one handler answering every request, run
// on its own thread, in clear or over TLS. Written from the protocol; the code under test only gets its
// base address (and, over TLS, trusts the test's own authority).
//   aides::ServeurHttpFactice serveur([](const RequeteFactice& r) { return ReponseFactice{200, "{}"}; });
//   client.executer({.url = serveur.base() + "/helix/users"});
// A path may also accept WebSocket upgrades (`accepter_websocket`): each upgraded connection becomes a
// session whose frames go to the path's handler.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/json.hpp"

namespace aides {

struct RequeteFactice {
    std::string methode;  // "GET", "POST"…
    std::string cible;    // path and query, as sent
    std::vector<std::pair<std::string, std::string>> entetes;  // names in lower case
    std::string corps;
    std::uint64_t connexion = 0;  // which TCP connection carried it (to see reuse)

    std::string entete(std::string_view nom) const;
    std::string chemin() const { return cible.substr(0, cible.find('?')); }
};

struct ReponseFactice {
    int statut = 200;
    std::string corps;
    // Content-Type defaults to application/json; an empty one is left out.
    std::vector<std::pair<std::string, std::string>> entetes;
    std::chrono::milliseconds delai{0};        // wait before answering
    std::chrono::milliseconds delai_corps{0};  // wait between the headers and the body
    bool couper = false;                       // close the connection without answering
    bool fragmente = false;                    // chunked, without a Content-Length
    // A Content-Length of its own, whatever the body; the connection closes after the body, so a longer
    // announcement reads as a body that breaks off.
    std::optional<std::uint64_t> longueur_annoncee;
};

// The certificate and key (PEM files) a TLS fake presents.
struct IdentiteTls {
    std::string certificat;
    std::string cle;
};

// A reply whose body is `corps` written compactly (Content-Type application/json).
ReponseFactice reponse_json(int statut, const Json& corps);

// A test's own answer to some requests, tried before a fake's routes. Set and tried from any thread.
class InterceptionFactice {
public:
    using Fonction = std::function<std::optional<ReponseFactice>(const RequeteFactice&)>;
    void fixer(Fonction fonction);
    // The test's reply, when it has one for this request.
    std::optional<ReponseFactice> essayer(const RequeteFactice& requete) const;

private:
    mutable std::mutex mutex_;
    Fonction fonction_;
};

using PairesRequete = std::vector<std::pair<std::string, std::string>>;

// The pairs of a target's query, form-decoded ("+" is a blank), in order.
PairesRequete paires_requete(std::string_view cible);
// The first value of `cle`, if any.
std::optional<std::string> valeur_requete(const PairesRequete& paires, std::string_view cle);

// One WebSocket connection upgraded by the server. A handle: copies name the same connection, and once
// the connection is gone its operations do nothing. Callable from any thread; the frames leave on the
// server's thread in call order.
class SessionWsFactice {
public:
    struct Etat;
    explicit SessionWsFactice(std::weak_ptr<Etat> etat) : etat_(std::move(etat)) {}

    void envoyer_texte(std::string texte);
    void envoyer_binaire(std::string octets);
    void pinger(std::string charge);
    void fermer();  // a close frame without code or reason
    void fermer(std::uint16_t code, std::string motif);
    void couper();  // the TCP connection closed without a close frame

    // The upgrade request's target (path and query), or "" once the connection is gone.
    std::string cible() const;

    bool operator==(const SessionWsFactice& autre) const {
        return !etat_.owner_before(autre.etat_) && !autre.etat_.owner_before(etat_);
    }

private:
    std::weak_ptr<Etat> etat_;
};

// Called on the server's thread.
struct GestionnaireWs {
    std::function<void(SessionWsFactice)> ouverture;
    std::function<void(SessionWsFactice, const std::string& donnees, bool texte)> message;
    std::function<void(SessionWsFactice, bool fermeture_recue)> fin;
    std::function<void(SessionWsFactice, const std::string& charge)> pong;
};

class ServeurHttpFactice {
public:
    using Gestionnaire = std::function<ReponseFactice(const RequeteFactice&)>;

    explicit ServeurHttpFactice(Gestionnaire gestionnaire, std::optional<IdentiteTls> tls = std::nullopt);
    ~ServeurHttpFactice();
    ServeurHttpFactice(const ServeurHttpFactice&) = delete;
    ServeurHttpFactice& operator=(const ServeurHttpFactice&) = delete;

    std::uint16_t port() const;
    std::string base() const;  // "http://127.0.0.1:{port}", "https://…" over TLS

    // Requests for `chemin` that ask for a WebSocket upgrade become sessions of `gestionnaire`.
    void accepter_websocket(std::string chemin, GestionnaireWs gestionnaire);

    std::vector<RequeteFactice> requetes() const;  // received so far, in order
    std::uint64_t connexions() const;

    // The service going away and coming back on the same port: `interrompre` stops listening and closes
    // every open connection, WebSocket sessions included (a client then meets a refused connection),
    // `reprendre` listens again.
    void interrompre();
    void reprendre();

    struct Etat;

private:
    // The coroutines see it through a plain pointer: destroying the io_context destroys them.
    std::unique_ptr<Etat> etat_;
};

}  // namespace aides
