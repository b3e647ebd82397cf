#include "fakes/file_ws_factice.hpp"

#include <boost/asio/as_tuple.hpp>

namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace aides {

FileWsFactice::FileWsFactice(asio::ip::tcp::socket socket) : ws(std::move(socket)), reveil(ws.get_executor()) {
    reveil.expires_at(std::chrono::steady_clock::time_point::max());
}

void FileWsFactice::poster(SortieWs sortie) {
    file.push_back(std::move(sortie));
    reveil.cancel();
}

asio::awaitable<void> ecrire_file_ws(std::shared_ptr<FileWsFactice> session) {
    for (;;) {
        while (!session->file.empty() && !session->finie) {
            SortieWs sortie = std::move(session->file.front());
            session->file.pop_front();
            boost::system::error_code ec;
            switch (sortie.genre) {
            case SortieWs::Genre::texte:
            case SortieWs::Genre::binaire: {
                session->ws.text(sortie.genre == SortieWs::Genre::texte);
                auto [e, n] = co_await session->ws.async_write(asio::buffer(sortie.donnees),
                                                               asio::as_tuple(asio::use_awaitable));
                ec = e;
                break;
            }
            case SortieWs::Genre::ping: {
                auto [e] = co_await session->ws.async_ping(websocket::ping_data(sortie.donnees.c_str()),
                                                           asio::as_tuple(asio::use_awaitable));
                ec = e;
                break;
            }
            case SortieWs::Genre::fermeture: {
                websocket::close_reason motif;
                motif.code = sortie.code;
                motif.reason = sortie.donnees;
                auto [e] = co_await session->ws.async_close(motif, asio::as_tuple(asio::use_awaitable));
                ec = e;
                session->finie = true;
                break;
            }
            case SortieWs::Genre::coupure:
                beast::get_lowest_layer(session->ws).socket().close(ec);
                session->finie = true;
                break;
            }
            if (ec) session->finie = true;
        }
        if (session->finie) co_return;
        co_await session->reveil.async_wait(asio::as_tuple(asio::use_awaitable));
    }
}

}  // namespace aides
