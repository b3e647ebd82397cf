#pragma once
// A plain TCP connection to a local server, for clients that misbehave on purpose: a request never
// finished, an answer never read, a WebSocket reader that stops reading after its handshake.
//   aides::SocketBrute muet(port, 4096);   // the smallest receive buffer the system gives
//   muet.envoyer(aides::poignee_de_main_ws(port, "/etat"));

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace aides {

class Echeance;

// A WebSocket handshake request for `chemin` on the loopback server at `port`, without Origin.
std::string poignee_de_main_ws(std::uint16_t port, std::string_view chemin);

class SocketBrute {
public:
    // `tampon_reception`: the socket's receive buffer (SO_RCVBUF) when above 0.
    explicit SocketBrute(std::uint16_t port, int tampon_reception = 0);
    ~SocketBrute();
    SocketBrute(const SocketBrute&) = delete;
    SocketBrute& operator=(const SocketBrute&) = delete;

    bool connecte() const { return connecte_; }
    bool envoyer(std::string_view texte);

    // What arrives until the peer closes (or resets), within `delai` of the server's share of the
    // machine (aides/echeance.hpp); nothing when it stays open.
    std::optional<std::string> lire_jusqu_a_la_fin(std::chrono::milliseconds delai);

    // One answer to a request sent on this connection (headers and Content-Length bytes), within `delai`
    // of the server's share of the machine.
    std::optional<std::string> lire_reponse(std::chrono::milliseconds delai);

private:
    // Appends what one read brings before the deadline: its size (0 or less at the end of the stream), or
    // nothing when the time ran out. Waits in short slices so that the deadline follows the load.
    std::optional<ssize_t> recevoir(std::string& recu, Echeance& echeance);

    int fd_ = -1;
    bool connecte_ = false;
};

}  // namespace aides
