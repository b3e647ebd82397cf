#include "features/chat/manager/serie.hpp"

#include <exception>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/system_executor.hpp>

#include "lib/journal.hpp"

namespace chat {

asio::awaitable<void> SerieChat::executer(Operation operation) {
    const auto executeur = co_await asio::this_coro::executor;
    std::call_once(lance_, [&] { asio::co_spawn(executeur, servir(std::move(ordres_), compte_), asio::detached); });
    auto fin = std::make_shared<Fin>(asio::system_executor(), 1);
    ++*compte_;
    emetteur_.envoyer(Ordre{std::move(operation), fin});
    co_await fin->async_receive(asio::as_tuple(asio::use_awaitable));
}

asio::awaitable<void> SerieChat::servir(std::unique_ptr<RecepteurCanal<Ordre>> ordres,
                                        std::shared_ptr<std::atomic<std::size_t>> compte) {
    while (auto ordre = co_await ordres->recevoir()) {
        try {
            auto travail = ordre->operation();
            co_await std::move(travail);
        } catch (const std::exception& e) {
            journal::erreur("qiv_deck_2026_lib::features::chat", "[Chat] Démarrage ou arrêt interrompu : {}", e.what());
        }
        --*compte;
        ordre->fin->try_send(boost::system::error_code{});
    }
}

}  // namespace chat
