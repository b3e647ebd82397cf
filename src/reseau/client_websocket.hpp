#pragma once
// The WebSocket client of the core (ws:// and wss://), for OBS and the live chat. A `ConnexionWs` is the
// handle of one open connection: destroying it closes the socket at once.
//   auto connexion = co_await reseau::ConnexionWs::ouvrir(strand, "ws://127.0.0.1:4455/");
//   co_await (*connexion)->envoyer_texte(R"({"op":1,...})");
//   auto message = co_await (*connexion)->recevoir();
//
// Executor: a connection lives on the executor given to `ouvrir`, which must not run two handlers at once
// (a strand, or an io_context with one thread). Its reader runs there, and every operation but `ouvrir`
// must be awaited from a coroutine running on that executor. One send at a time; `recevoir` may be
// awaited at the same time as a send.
//
// Reception: a reader of the connection reads frames as they come and queues them (at most
// `file_reception` messages; reading pauses while the queue is full, so a fast peer cannot grow memory).
// `recevoir` takes the next one; it can be cancelled (e.g. raced against a timer) without losing a
// message. Pings are answered by the client itself with a pong carrying the same payload, and are also
// reported. wss:// verifies the peer's certificate against the system's store and its host name.

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/asio.hpp"

namespace reseau {

enum class GenreMessageWs { texte, binaire, ping, pong, fermeture };

struct MessageWs {
    GenreMessageWs genre = GenreMessageWs::texte;
    std::string donnees;                // the payload; for a close frame, its reason
    std::optional<std::uint16_t> code;  // close frame only: none when the frame carries no code
};

enum class GenreErreurWs {
    adresse,      // not a ws:// or wss:// address
    connexion,    // name not found, refused, unreachable, TLS or upgrade refused
    delai,        // the opening did not complete within `delai_ouverture`
    fin_de_flux,  // the peer closed the TCP connection without a close frame
    transport,    // any other failure of an open connection
    fermee,       // the connection has ended (after a close frame, an error, or `fermer`)
};

struct ErreurWs {
    GenreErreurWs genre = GenreErreurWs::transport;
    std::string message;  // the system's or the library's text
};

struct OptionsWs {
    std::chrono::milliseconds delai_ouverture{10000};  // name lookup, TCP, TLS and the upgrade together
    std::chrono::milliseconds delai_fermeture{2000};   // waiting for the peer's answer to our close frame
    std::size_t taille_max_message = 16 * 1024 * 1024;
    std::size_t file_reception = 64;
};

template <class T>
using ResultatWs = std::expected<T, ErreurWs>;

class ConnexionWs {
public:
    // Completes on the caller's executor, whatever the executor of the connection.
    static asio::awaitable<ResultatWs<std::unique_ptr<ConnexionWs>>> ouvrir(asio::any_io_executor executeur,
                                                                            std::string url, OptionsWs options = {});

    // The same in two steps, for an owner that may have to end the connection while it opens: `preparer`
    // reads the address and does no I/O; `etablir` (awaited on the connection's executor) opens it, and
    // fails with `fermee` when `couper` ends it first.
    static ResultatWs<std::unique_ptr<ConnexionWs>> preparer(asio::any_io_executor executeur, std::string_view url,
                                                             OptionsWs options = {});
    asio::awaitable<ResultatWs<void>> etablir();
    // Ends the connection at once, on the connection's executor: an opening under way fails, a wait in
    // `recevoir` ends with the end of the connection, nothing more is sent.
    void couper();

    ~ConnexionWs();
    ConnexionWs(const ConnexionWs&) = delete;
    ConnexionWs& operator=(const ConnexionWs&) = delete;

    asio::awaitable<ResultatWs<void>> envoyer_texte(std::string texte);
    // Several text messages, in order, written to the socket together (one write for the batch when the
    // socket takes it): what a writer that finds several messages queued sends instead of one at a time.
    asio::awaitable<ResultatWs<void>> envoyer_textes(std::vector<std::string> textes);
    asio::awaitable<ResultatWs<void>> envoyer_binaire(std::string octets);
    // A ping frame (its payload cut to the 125 bytes a control frame holds); the peer's pong comes back
    // through `recevoir`. May be awaited while a send is under way, one ping at a time.
    asio::awaitable<ResultatWs<void>> envoyer_ping(std::string charge = {});
    // Sends a close frame (none: a frame without code or reason) and waits at most `delai_fermeture`
    // for the peer's answer. Receiving then ends with `fermee`.
    asio::awaitable<ResultatWs<void>> fermer(std::optional<std::uint16_t> code = std::nullopt, std::string raison = {});

    // The next frame received; after a close frame, the end of the stream or an error, that end comes
    // once as an error (`fin_de_flux`, `transport`) or as the close message, then `fermee` for ever.
    asio::awaitable<ResultatWs<MessageWs>> recevoir();
    // The next frame if one is already queued, as `recevoir` would give it; none otherwise. Never waits.
    std::optional<ResultatWs<MessageWs>> essayer_recevoir();

    struct Etat;

private:
    explicit ConnexionWs(std::shared_ptr<Etat> etat) : etat_(std::move(etat)) {}
    std::shared_ptr<Etat> etat_;
};

}  // namespace reseau
