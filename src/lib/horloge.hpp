#pragma once
// The time a component reads and waits for, passed in rather than taken from the steady clock, so that a
// test moves time forward instead of sleeping and every deadline fires at the instant the test chooses.
// Production uses `horloge_systeme()`: the steady clock and Asio's timers.
//   auto minuterie = horloge.minuterie(brin);
//   if (co_await attendre_jusqua(*minuterie, horloge.maintenant() + 1s)) { /* due */ } else { /* cancelled */ }

#include <chrono>
#include <memory>

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/system/error_code.hpp>

#include "lib/asio.hpp"

// One timer of a clock, used from its executor only, like an Asio timer: a wait completes on the waiter's
// executor, without error at the deadline, or with `operation_aborted` when `annuler`, a new deadline, the
// destruction of the timer or the waiter's cancellation slot ends it first.
class Minuterie {
public:
    using time_point = std::chrono::steady_clock::time_point;

    virtual ~Minuterie() = default;

    // Sets the deadline of the next wait; a wait under way ends with `operation_aborted`.
    virtual void expirer_a(time_point echeance) = 0;
    // Ends the waits under way with `operation_aborted`.
    virtual void annuler() = 0;

    template <class Jeton>
    auto async_wait(Jeton&& jeton) {
        return asio::async_initiate<Jeton, void(boost::system::error_code)>(
            [this](auto gestionnaire) {
                // Kept as an I/O executor: the type-erased handler's own executor cannot be posted to.
                asio::any_io_executor executeur = asio::get_associated_executor(gestionnaire, this->executeur());
                lancer(std::move(executeur),
                       asio::any_completion_handler<void(boost::system::error_code)>(std::move(gestionnaire)));
            },
            jeton);
    }

    virtual asio::any_io_executor executeur() const = 0;

protected:
    // `executeur`: where the handler completes.
    virtual void lancer(asio::any_io_executor executeur,
                        asio::any_completion_handler<void(boost::system::error_code)> gestionnaire) = 0;
};

class Horloge {
public:
    using time_point = std::chrono::steady_clock::time_point;
    using duration = std::chrono::steady_clock::duration;

    virtual ~Horloge() = default;
    virtual time_point maintenant() const = 0;
    virtual std::unique_ptr<Minuterie> minuterie(asio::any_io_executor executeur) = 0;
};

// The steady clock and Asio's steady timers; one instance for the process.
std::shared_ptr<Horloge> horloge_systeme();

// Waits until the waiter is cancelled (a race lost, a task abandoned), which ends it with an exception
// as any of Asio's waits: the time never comes.
inline asio::awaitable<void> attendre_sans_fin(Horloge& horloge) {
    auto minuterie = horloge.minuterie(co_await asio::this_coro::executor);
    minuterie->expirer_a(Minuterie::time_point::max());
    co_await minuterie->async_wait(asio::use_awaitable);
}

// Waits for `echeance`: true when it has come, false when the wait was cancelled first.
inline asio::awaitable<bool> attendre_jusqua(Minuterie& minuterie, Minuterie::time_point echeance) {
    minuterie.expirer_a(echeance);
    auto [ec] = co_await minuterie.async_wait(asio::as_tuple(asio::use_awaitable));
    co_return !ec;
}
