#pragma once
// The WebSocket protocol as the overlay server speaks it, without I/O: the handshake's accept key, the
// headers of the frames it sends (unmasked, never fragmented) and a reader of the frames its clients
// send (masked, possibly fragmented, control frames in between). The relays write several frames in
// one system call, which a WebSocket library writing one message per call does not allow.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trames_ws {

enum class Opcode : std::uint8_t { continuation = 0, texte = 1, binaire = 2, fermeture = 8, ping = 9, pong = 10 };

// Close codes the server sends.
inline constexpr std::uint16_t fermeture_normale = 1000;
inline constexpr std::uint16_t depart = 1001;           // the server stops
inline constexpr std::uint16_t erreur_protocole = 1002;
inline constexpr std::uint16_t donnees_invalides = 1007;  // a text message that is not UTF-8
inline constexpr std::uint16_t politique = 1008;         // a client that does not keep up
inline constexpr std::uint16_t message_trop_grand = 1009;

// "Sec-WebSocket-Accept" for a client's "Sec-WebSocket-Key"; nothing when the key is not the Base64
// of 16 bytes.
std::optional<std::string> cle_acceptation(std::string_view cle_client);

// The header of one complete frame from the server.
struct Entete {
    std::array<std::uint8_t, 10> octets{};
    std::uint8_t taille = 0;
};
Entete entete(Opcode opcode, std::uint64_t longueur);

// The payload of a close frame: the code, then the reason (at most 123 bytes of UTF-8).
std::string charge_fermeture(std::uint16_t code, std::string_view raison);

// What one step of the reader found.
struct Evenement {
    enum class Genre { incomplet, texte, binaire, ping, pong, fermeture, erreur };
    Genre genre = Genre::incomplet;
    std::string donnees;        // the message, the ping or pong payload, or the close reason
    std::uint16_t code = 0;     // the close code received (0: none given), or the one to close with on an error
};

// Reads a client's frames. Data messages may come in fragments, with control frames between them; a
// complete message is given once. Errors are final: the connection must be closed with their code.
class LecteurTrames {
public:
    explicit LecteurTrames(std::size_t taille_message_max) : taille_max_(taille_message_max) {}

    // Reads at most one frame from the start of `octets`; `consommes` receives how many bytes it used
    // (0 with `incomplet` until a whole frame is there). A fragment that does not end its message uses
    // its bytes and gives `incomplet`.
    Evenement lire(std::string_view octets, std::size_t& consommes);

private:
    std::size_t taille_max_;
    std::string message_;
    std::optional<Opcode> fragmente_;  // the kind of the message whose fragments are arriving
};

}  // namespace trames_ws
