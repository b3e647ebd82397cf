#pragma once
// The outgoing side of one WebSocket connection of a fake server: frames queued from the server's own
// thread leave one at a time, in order, on the connection's writer task.
//   auto session = std::make_shared<FileWsFactice>(std::move(socket));
//   asio::co_spawn(executeur, ecrire_file_ws(session), asio::detached);
//   session->poster({SortieWs::Genre::texte, "bonjour"});
// Touched on the server's thread only. Beast inside: include it from the fakes' .cpp files only.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "lib/asio.hpp"

namespace aides {

struct SortieWs {
    enum class Genre { texte, binaire, ping, fermeture, coupure } genre = Genre::texte;
    std::string donnees;     // the frame's payload; the close reason for `fermeture`
    std::uint16_t code = 0;  // the close code; 0: a close frame without payload
};

struct FileWsFactice {
    explicit FileWsFactice(asio::ip::tcp::socket socket);

    void poster(SortieWs sortie);

    boost::beast::websocket::stream<boost::beast::tcp_stream> ws;
    asio::steady_timer reveil;  // wakes the writer
    std::deque<SortieWs> file;
    bool finie = false;  // closed, cut or failed: nothing more leaves
};

// Writes what is queued until the connection is closed, cut or fails. Whoever ends the session otherwise
// sets `finie` and cancels `reveil`.
asio::awaitable<void> ecrire_file_ws(std::shared_ptr<FileWsFactice> session);

}  // namespace aides
