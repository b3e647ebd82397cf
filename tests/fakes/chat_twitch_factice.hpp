#pragma once
// A loopback fake of the Twitch chat's WebSocket interface (IRC lines with IRCv3 tags), written from
// Twitch's public description of it and served by `ServeurHttpFactice` on the path "/chat":
//   ChatTwitchFactice chat;
//   setenv("QIV_TWITCH_CHAT_URL", chat.url().c_str(), 1);
// It answers the login as Twitch does (CAP ACK, the 001-376 welcome, or the NOTICE of a failed login
// for a token it does not know), JOIN (the JOIN echo, NAMES, ROOMSTATE), and PING with a PONG. A test
// plays the server's other side through its methods: viewers' messages, PING lines, ping frames,
// RECONNECT, a close, a dropped connection, a server that falls silent, a service that goes away.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/serveur_http_factice.hpp"
#include "fakes/twitch_factice.hpp"

namespace aides {

class ChatTwitchFactice {
public:
    // The access token that signs in (by default the one the Helix fake accepts, as both are Twitch's);
    // any other gets "Login unsuccessful".
    explicit ChatTwitchFactice(std::string token_accepte = std::string(TwitchFactice::token_initial));
    ~ChatTwitchFactice();

    std::string url() const;  // "ws://127.0.0.1:{port}/chat"
    const std::string& token_accepte() const { return token_; }

    // To every open session, as one text frame each.
    void envoyer_texte(std::string trame);
    void envoyer_binaire(std::string octets);
    void pinger(std::string charge);  // a WebSocket ping frame
    // A chat message of a viewer in the channel each client joined, with this tag list ("" for none).
    void message_de(std::string_view login, std::string_view texte, std::string_view tags = {});
    void reconnect();        // ":tmi.twitch.tv RECONNECT", then the connection is closed as Twitch does
    void fermer_tous();      // a close frame
    void couper_tous();      // the TCP connection dropped, no close frame
    // Silent: nothing more is sent, PINGs are not answered (a connection that no longer carries anything).
    void rendre_muet(bool muet);
    // The service out of reach (connections refused) and back, on the same address.
    void interrompre() { serveur_.interrompre(); }
    void reprendre() { serveur_.reprendre(); }

    std::vector<std::string> lignes_recues() const;  // every IRC line the clients sent, in order
    std::vector<std::string> trames_recues() const;  // every text frame, as sent
    std::vector<std::string> pongs_recus() const;    // payloads of the pong frames
    std::size_t nombre(std::string_view debut) const;  // received lines that begin with `debut`
    std::uint64_t connexions() const { return connexions_; }        // sessions opened so far
    std::uint64_t sessions_ouvertes() const { return ouvertes_; }
    std::uint64_t fermetures_recues() const { return fermetures_; }  // sessions the client closed with a frame
    std::uint64_t connectes() const { return connectes_; }          // logins accepted

private:
    struct Client {
        SessionWsFactice session;
        std::string token;
        std::string login;
        bool connecte = false;
    };

    void recevoir(SessionWsFactice session, const std::string& trame);
    void traiter_ligne(Client& client, std::string_view ligne);
    void a_tous(const std::function<void(SessionWsFactice&)>& action);

    std::string token_;
    mutable std::mutex mutex_;
    std::vector<Client> clients_;  // open sessions
    std::vector<std::string> lignes_;
    std::vector<std::string> trames_;
    std::vector<std::string> pongs_;
    std::atomic<bool> muet_{false};
    std::atomic<std::uint64_t> connexions_{0}, ouvertes_{0}, fermetures_{0}, connectes_{0};
    ServeurHttpFactice serveur_;  // last: it stops before the state above goes
};

}  // namespace aides
