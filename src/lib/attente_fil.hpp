#pragma once
// The waits of a plain thread of the program (an input reader, the speedrun engine: threads that are not
// Asio's): the thread runs an io_context of its own while it waits, so that every wait is one of Asio's,
// its deadline a timer of the injected clock (lib/horloge.hpp), a wake-up or a stop from another thread
// a message on an Asio channel, and a file descriptor a descriptor wait.
//   AttenteFil attente(horloge);                      // owned by the thread's owner, shared with the thread
//   while (attente.attendre_jusqua(attente.horloge().maintenant() + 100ms) != AttenteFil::Issue::arret) { … }
//   attente.arreter();                                // from the owner: the thread's wait ends at once

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/system_executor.hpp>

#include "lib/asio.hpp"
#include "lib/canal.hpp"
#include "lib/horloge.hpp"

// Runs `operation` to its end on the calling thread, through `contexte`, which no other thread runs.
template <class T>
T executer_sur_ce_fil(asio::io_context& contexte, asio::awaitable<T> operation) {
    std::exception_ptr erreur;
    contexte.restart();
    if constexpr (std::is_void_v<T>) {
        asio::co_spawn(contexte, std::move(operation), [&](std::exception_ptr e) { erreur = e; });
        contexte.run();
        if (erreur) std::rethrow_exception(erreur);
    } else {
        std::optional<T> resultat;
        asio::co_spawn(contexte, std::move(operation), [&](std::exception_ptr e, T valeur) {
            erreur = e;
            if (!e) resultat.emplace(std::move(valeur));
        });
        contexte.run();
        if (erreur) std::rethrow_exception(erreur);
        return std::move(*resultat);
    }
}

// Runs `operation` on `executeur` and waits for its end on the calling thread, at most until `echeance` by
// `horloge`: its result (true for an operation without one), or nothing at the deadline, the operation then
// running on by itself (it must own what it uses). An exception that ends the operation is thrown here.
template <class T>
auto attendre_au_plus(asio::any_io_executor executeur, asio::awaitable<T> operation, Horloge& horloge,
                      Horloge::time_point echeance) {
    using Valeur = std::conditional_t<std::is_void_v<T>, bool, T>;
    struct Issue {
        asio::experimental::concurrent_channel<void(boost::system::error_code)> fin{asio::system_executor(), 1};
        std::optional<Valeur> valeur;
        std::exception_ptr erreur;
    };
    auto issue = std::make_shared<Issue>();
    const auto conclure = [issue](std::exception_ptr e, auto... valeur) {
        issue->erreur = e;
        if (!e) {
            if constexpr (sizeof...(valeur) == 0) issue->valeur.emplace(true);
            else issue->valeur.emplace(std::move(valeur)...);
        }
        issue->fin.try_send(boost::system::error_code{});
    };
    asio::co_spawn(executeur, std::move(operation), conclure);
    asio::io_context contexte;
    const auto minuterie = horloge.minuterie(contexte.get_executor());
    const auto attente = [](Issue& i, Minuterie& m, Horloge::time_point e) -> asio::awaitable<bool> {
        using namespace asio::experimental::awaitable_operators;
        const auto premiere = co_await (i.fin.async_receive(asio::as_tuple(asio::use_awaitable)) || attendre_jusqua(m, e));
        co_return premiere.index() == 0;
    };
    std::optional<Valeur> resultat;
    if (executer_sur_ce_fil(contexte, attente(*issue, *minuterie, echeance))) {
        if (issue->erreur) std::rethrow_exception(issue->erreur);
        resultat = std::move(issue->valeur);
    }
    return resultat;
}

class AttenteFil {
public:
    enum class Issue { echeance, reveil, descripteur, arret };

    explicit AttenteFil(std::shared_ptr<Horloge> horloge);
    AttenteFil(const AttenteFil&) = delete;
    AttenteFil& operator=(const AttenteFil&) = delete;

    Horloge& horloge() const { return *horloge_; }

    // On the waiting thread, always the same one. Waits until `echeance` by the clock, a wake-up or a
    // stop and, when `descripteur` is not negative, until it is readable. A wake-up sent while no wait
    // runs ends the next one at once; after a stop every wait ends at once.
    Issue attendre_jusqua(Horloge::time_point echeance, int descripteur = -1);
    Issue attendre_pendant(Horloge::duration duree, int descripteur = -1) {
        return attendre_jusqua(horloge_->maintenant() + duree, descripteur);
    }

    // Any thread; never waits.
    void reveiller();
    void arreter();
    bool arrete() const { return arret_.load(); }

private:
    struct Reveil {};

    asio::awaitable<Issue> attendre(Horloge::time_point echeance, int descripteur);
    bool prendre_reveils();

    std::shared_ptr<Horloge> horloge_;
    asio::io_context contexte_;
    std::unique_ptr<Minuterie> minuterie_;
    RecepteurCanal<Reveil> reveils_;
    EmetteurCanal<Reveil> emetteur_;
    std::atomic<bool> arret_{false};
};
