#pragma once
// The asynchronous runtime of the core: a pool of worker threads running coroutines (commands, servers,
// connections) and a separate pool for work that blocks (credential store, child processes, big files).
// Work posted to the GTK main loop never waits on it, and it never waits on the GTK main loop.

#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

#include <boost/asio/async_result.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/thread_pool.hpp>

#include "lib/asio.hpp"

// The blocking pool belongs to the runtime's io_context as one of its services, so any coroutine finds it
// from its own executor (`executer_bloquant(fonction)`) without the pool being handed around.
class PoolBloquant final : public asio::execution_context::service {
public:
    static asio::execution_context::id id;
    explicit PoolBloquant(asio::execution_context& contexte, unsigned fils = 2);
    ~PoolBloquant() override;
    asio::thread_pool& pool() { return pool_; }

private:
    void shutdown() override;
    asio::thread_pool pool_;
};

// The blocking pool of the context that runs `executeur`.
asio::thread_pool& pool_bloquant(const asio::any_io_executor& executeur);

class Runtime {
public:
    explicit Runtime(unsigned fils_travail = 0, unsigned fils_bloquants = 8);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    asio::any_io_executor executeur() { return contexte_.get_executor(); }
    asio::io_context& contexte() { return contexte_; }
    asio::thread_pool& pool_bloquant() { return bloquant_->pool(); }

    // Stops the workers after the current handlers; pending coroutines are destroyed.
    void arreter();

private:
    asio::io_context contexte_;
    asio::executor_work_guard<asio::io_context::executor_type> garde_;
    PoolBloquant* bloquant_;
    std::vector<std::thread> fils_;
};

// Runs `fonction` on the blocking pool and resumes the caller on its own executor with the result.
template <class Fonction, class Jeton = asio::use_awaitable_t<>>
auto executer_bloquant(asio::thread_pool& pool, Fonction fonction, Jeton jeton = {}) {
    using R = std::invoke_result_t<Fonction&>;
    return asio::async_initiate<Jeton, void(R)>(
        [&pool](auto gestionnaire, Fonction f) {
            auto travail = asio::make_work_guard(asio::get_associated_executor(gestionnaire));
            asio::post(pool, [g = std::move(gestionnaire), t = std::move(travail), f = std::move(f)]() mutable {
                R resultat = f();
                auto ex = t.get_executor();
                // The guard goes with the result and ends on the caller's executor: ended here, on the pool,
                // it could outlive a runtime that the caller destroyed as soon as it had the result.
                asio::dispatch(ex, [g = std::move(g), t = std::move(t), r = std::move(resultat)]() mutable {
                    std::move(g)(std::move(r));
                });
            });
        },
        jeton, std::move(fonction));
}

// The same, on the blocking pool of the calling coroutine's own runtime.
template <class Fonction>
asio::awaitable<std::invoke_result_t<Fonction&>> executer_bloquant(Fonction fonction) {
    auto executeur = co_await asio::this_coro::executor;
    co_return co_await executer_bloquant(pool_bloquant(executeur), std::move(fonction), asio::use_awaitable);
}
