#pragma once
// The chat's starts and stops, one at a time in the order they are asked. They are not run under a lock:
// each is a message on an Asio channel, taken by the one task that runs them in turn, so that an operation
// takes the cells one after the other without holding anything meanwhile, and a stop asked at the
// program's exit runs after any start asked before it. The task starts with the first operation, on its
// caller's executor, and ends once the series is gone and every operation asked has run.
//   auto operation = manager.serie.executer([m] { return arreter_taches_chat(*m); });
//   co_await std::move(operation);  // the lambda held by a named local, not a temporary of the co_await

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

#include <boost/asio/experimental/concurrent_channel.hpp>

#include "lib/asio.hpp"
#include "lib/canal.hpp"

namespace chat {

class SerieChat {
public:
    // Must own what it uses: its caller may be gone by the time it runs.
    using Operation = std::move_only_function<asio::awaitable<void>()>;

    SerieChat() = default;
    SerieChat(const SerieChat&) = delete;
    SerieChat& operator=(const SerieChat&) = delete;

    // Runs `operation` once every operation asked before it has ended, and returns once it has ended.
    asio::awaitable<void> executer(Operation operation);

    // Operations asked and not ended yet, the running one included.
    std::size_t en_cours() const { return compte_->load(); }

private:
    using Fin = asio::experimental::concurrent_channel<void(boost::system::error_code)>;
    struct Ordre {
        Operation operation;
        std::shared_ptr<Fin> fin;
    };

    static asio::awaitable<void> servir(std::unique_ptr<RecepteurCanal<Ordre>> ordres,
                                        std::shared_ptr<std::atomic<std::size_t>> compte);

    std::unique_ptr<RecepteurCanal<Ordre>> ordres_ = std::make_unique<RecepteurCanal<Ordre>>();
    EmetteurCanal<Ordre> emetteur_ = ordres_->emetteur();
    std::once_flag lance_;
    std::shared_ptr<std::atomic<std::size_t>> compte_ = std::make_shared<std::atomic<std::size_t>>(0);
};

}  // namespace chat
