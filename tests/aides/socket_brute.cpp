#include "aides/socket_brute.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "aides/echeance.hpp"

namespace aides {

std::string poignee_de_main_ws(std::uint16_t port, std::string_view chemin) {
    return "GET " + std::string(chemin) + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
           "Sec-WebSocket-Version: 13\r\n\r\n";
}

SocketBrute::SocketBrute(std::uint16_t port, int tampon_reception) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (tampon_reception > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &tampon_reception, sizeof tampon_reception);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(port);
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connecte_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0;
}

SocketBrute::~SocketBrute() {
    if (fd_ >= 0) ::close(fd_);
}

bool SocketBrute::envoyer(std::string_view texte) {
    return ::send(fd_, texte.data(), texte.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(texte.size());
}

std::optional<std::string> SocketBrute::lire_jusqu_a_la_fin(std::chrono::milliseconds delai) {
    std::string recu;
    Echeance echeance(delai);
    for (;;) {
        const auto n = recevoir(recu, echeance);
        if (!n) return std::nullopt;
        if (*n <= 0) return recu;
    }
}

std::optional<std::string> SocketBrute::lire_reponse(std::chrono::milliseconds delai) {
    std::string recu;
    Echeance echeance(delai);
    for (;;) {
        const auto fin_entetes = recu.find("\r\n\r\n");
        if (fin_entetes != std::string::npos) {
            std::size_t longueur = 0;
            if (const auto champ = recu.find("Content-Length: "); champ != std::string::npos && champ < fin_entetes) {
                longueur = std::stoul(recu.substr(champ + 16));
            }
            if (recu.size() >= fin_entetes + 4 + longueur) return recu;
        }
        const auto n = recevoir(recu, echeance);
        if (!n) return std::nullopt;
        if (*n <= 0) return recu.empty() ? std::nullopt : std::optional(recu);
    }
}

std::optional<ssize_t> SocketBrute::recevoir(std::string& recu, Echeance& echeance) {
    pollfd attente{fd_, POLLIN, 0};
    for (;;) {
        if (echeance.depassee()) return std::nullopt;
        const int pret = ::poll(&attente, 1, 50);
        if (pret < 0) return std::nullopt;
        if (pret > 0) break;
    }
    char tampon[65536];
    const auto n = ::recv(fd_, tampon, sizeof tampon, 0);
    if (n > 0) recu.append(tampon, static_cast<std::size_t>(n));
    return n;
}

}  // namespace aides
