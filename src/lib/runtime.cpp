#include "lib/runtime.hpp"

#include <algorithm>

#include "lib/journal.hpp"

asio::execution_context::id PoolBloquant::id;

PoolBloquant::PoolBloquant(asio::execution_context& contexte, unsigned fils)
    : asio::execution_context::service(contexte), pool_(std::max(1u, fils)) {}

PoolBloquant::~PoolBloquant() { shutdown(); }

void PoolBloquant::shutdown() {
    pool_.stop();
    pool_.join();
}

asio::thread_pool& pool_bloquant(const asio::any_io_executor& executeur) {
    return asio::use_service<PoolBloquant>(asio::query(executeur, asio::execution::context)).pool();
}

Runtime::Runtime(unsigned fils_travail, unsigned fils_bloquants)
    : garde_(asio::make_work_guard(contexte_)),
      bloquant_(&asio::make_service<PoolBloquant>(contexte_, fils_bloquants)) {
    // Half the cores, two to four: the program shares the machine with OBS, its web views and a game,
    // and every idle worker is woken for each burst of work (measured on the overlay server: eight
    // workers beside a busy machine relayed a third fewer pushes than four, with more CPU).
    if (fils_travail == 0) fils_travail = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 4u);
    fils_.reserve(fils_travail);
    for (unsigned i = 0; i < fils_travail; ++i) {
        fils_.emplace_back([this] {
            for (;;) {
                try {
                    contexte_.run();
                    return;
                } catch (const std::exception& e) {
                    // A handler that throws is a programming fault; the worker survives it.
                    journal::erreur(journal::cible_racine, "[App] Exception non gérée dans le runtime : {}", e.what());
                }
            }
        });
    }
}

Runtime::~Runtime() { arreter(); }

void Runtime::arreter() {
    garde_.reset();
    contexte_.stop();
    for (auto& fil : fils_) {
        if (fil.joinable()) fil.join();
    }
    fils_.clear();
    bloquant_->pool().stop();
    bloquant_->pool().join();
}
