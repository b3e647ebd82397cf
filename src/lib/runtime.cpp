#include "lib/runtime.hpp"

#include <algorithm>

#include "lib/journal.hpp"

Runtime::Runtime(unsigned fils_travail, unsigned fils_bloquants)
    : garde_(asio::make_work_guard(contexte_)), bloquant_(std::max(1u, fils_bloquants)) {
    if (fils_travail == 0) fils_travail = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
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
    bloquant_.stop();
    bloquant_.join();
}
