#pragma once
// For tests of the local overlay server: its start on a free port, and clients that each run on the
// calling thread with a bounded wait: a raw HTTP/1.1 exchange (the target is sent exactly as given, "../"
// included) and a WebSocket client.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/resultat.hpp"

#include "serveur/serveur_diffusion.hpp"

class Runtime;

namespace aides {

// A loopback port that was free a moment ago.
std::uint16_t port_libre();

// Starts the server with a free port as its preferred one and no older instance to end.
Resultat<std::uint16_t> demarrer_sur_port_libre(Runtime& runtime, ServeurDiffusion& serveur);
// The same on a given port (a server coming back where its clients knew it).
Resultat<std::uint16_t> demarrer_sur_port(Runtime& runtime, ServeurDiffusion& serveur, std::uint16_t port);
// The same with the caller's options.
Resultat<std::uint16_t> demarrer_avec(Runtime& runtime, ServeurDiffusion& serveur, OptionsDemarrage options);

struct ReponseBrute {
    int statut = 0;
    std::vector<std::pair<std::string, std::string>> entetes;  // names in lower case
    std::string corps;

    std::optional<std::string> entete(std::string_view nom) const;
};

// One request on a new connection; the error text when it could not be made within 10 s.
Resultat<ReponseBrute> requete_http(std::uint16_t port, std::string methode, std::string cible,
                                    std::vector<std::pair<std::string, std::string>> entetes = {},
                                    std::string corps = {});

// After a read that timed out the connection is no longer usable (the test has what it needed).

class ClientWebSocket {
public:
    struct Options {
        std::optional<std::string> origine;  // the Origin header; none when empty
        std::optional<std::string> hote;     // the Host header; "127.0.0.1:{port}" when empty
    };

    // The connected client, or the error (a refused handshake gives "statut {code}").
    static Resultat<std::unique_ptr<ClientWebSocket>> connecter(std::uint16_t port, std::string chemin,
                                                               Options options = {});
    ~ClientWebSocket();

    Resultat<void> envoyer(const std::string& texte);
    Resultat<void> envoyer_binaire(const std::string& octets);
    // The next data message (text or binary); nothing when none came within `delai`.
    std::optional<std::string> lire(std::chrono::milliseconds delai = std::chrono::seconds(10));
    // Sends a ping and waits for the pong; its payload, or nothing.
    std::optional<std::string> ping(const std::string& charge, std::chrono::milliseconds delai = std::chrono::seconds(10));
    // Pings received from the server so far.
    int pings_recus() const;
    // Reads until `n` pings in all have come (each answered by the WebSocket layer); false when they did
    // not within `delai`. A message that comes meanwhile is kept for the next `lire`.
    bool attendre_pings(int n, std::chrono::milliseconds delai = std::chrono::seconds(10));

    struct Etat;

private:
    explicit ClientWebSocket(std::unique_ptr<Etat> etat);
    std::unique_ptr<Etat> etat_;
};

}  // namespace aides
