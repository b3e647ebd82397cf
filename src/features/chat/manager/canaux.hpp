#pragma once
// The chat's unbounded channels and the handle of its tasks, usable from any thread: Asio's own channels.
// A waiting coroutine is resumed on its own executor, never inside the sender's call. A wait can be
// cancelled by the caller's cancellation slot (e.g. lost in a race): it then ends with
// `operation_aborted`. Senders never wait; the one receiver waits for a value or for every sender's end.
//
// Boost 1.81's channel, once a waiting receive is cancelled, refuses every `try_send` until the next
// receive starts: a value sent in between was dropped (a viewer's picture never asked, a chat command
// lost while the session was changing). So a cancelled wait is never cancelled in the channel: it is woken
// by an empty element sent by the cancellation itself, and empty elements are skipped everywhere else.

#include <atomic>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/experimental/channel_error.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/system_executor.hpp>
#include <boost/system/error_code.hpp>
#include <boost/system/system_error.hpp>

#include "lib/asio.hpp"

namespace chat {

// ---- Unbounded channel: Asio's own, with room for every value, closed when its last sender goes ----

template <class T>
struct EtatCanal {
    // An empty element only wakes the receiver whose wait was cancelled (see `recevoir`).
    asio::experimental::concurrent_channel<void(boost::system::error_code, std::optional<T>)> canal{
        asio::system_executor(), std::numeric_limits<std::size_t>::max()};
    std::atomic<std::size_t> emetteurs{0};
};

template <class T>
class EmetteurCanal {
public:
    explicit EmetteurCanal(std::shared_ptr<EtatCanal<T>> etat) : etat_(std::move(etat)) { ++etat_->emetteurs; }
    EmetteurCanal(const EmetteurCanal& autre) : EmetteurCanal(autre.etat_) {}
    EmetteurCanal(EmetteurCanal&&) noexcept = default;
    EmetteurCanal& operator=(const EmetteurCanal&) = delete;
    EmetteurCanal& operator=(EmetteurCanal&&) = delete;
    ~EmetteurCanal() {
        // The receiver takes what is queued, then learns that nothing more will come.
        if (etat_ && --etat_->emetteurs == 0) etat_->canal.close();
    }

    // Never waits. False when the receiver is gone (the value is dropped).
    bool envoyer(T valeur) {
        return etat_->canal.try_send(boost::system::error_code{}, std::optional<T>(std::move(valeur)));
    }

private:
    std::shared_ptr<EtatCanal<T>> etat_;
};

template <class T>
class RecepteurCanal {
public:
    RecepteurCanal() : etat_(std::make_shared<EtatCanal<T>>()) {}
    RecepteurCanal(RecepteurCanal&&) noexcept = default;
    RecepteurCanal& operator=(RecepteurCanal&&) = delete;
    ~RecepteurCanal() {
        if (!etat_) return;
        etat_->canal.close();
        while (essayer()) {
        }
    }

    EmetteurCanal<T> emetteur() const { return EmetteurCanal<T>(etat_); }

    // The next value without waiting, if one is queued.
    std::optional<T> essayer() {
        for (;;) {
            bool pris = false;
            std::optional<T> valeur;
            etat_->canal.try_receive([&](boost::system::error_code ec, std::optional<T> v) {
                pris = !ec;
                valeur = std::move(v);
            });
            if (!pris || valeur) return valeur;
        }
    }

    // The next value; none once every sender is gone and the queue is empty. A cancelled wait ends the
    // waiting coroutine, as any of Asio's waits does.
    asio::awaitable<std::optional<T>> recevoir() {
        auto annulation = co_await asio::this_coro::cancellation_state;
        for (;;) {
            // The receive itself cannot be cancelled; the caller's cancellation wakes it instead.
            auto slot = annulation.slot();
            if (slot.is_connected()) {
                slot.assign([etat = etat_](asio::cancellation_type) {
                    etat->canal.try_send(boost::system::error_code{}, std::optional<T>{});
                });
            }
            auto [ec, valeur] = co_await etat_->canal.async_receive(
                asio::bind_cancellation_slot(asio::cancellation_slot(), asio::as_tuple(asio::use_awaitable)));
            if (slot.is_connected()) slot.clear();
            if (ec == asio::experimental::error::channel_closed) co_return std::nullopt;
            if (ec) throw boost::system::system_error(ec);
            if (valeur) co_return std::move(valeur);
            // A wake-up: this wait's own when it was cancelled, else one left by an earlier cancelled wait
            // that a value had already completed.
            if (annulation.cancelled() != asio::cancellation_type::none) {
                throw boost::system::system_error(asio::error::operation_aborted);
            }
        }
    }

private:
    std::shared_ptr<EtatCanal<T>> etat_;
};

// The handle of one of the chat's tasks. Aborting it cancels the task at its next suspension point and
// awaits its end: nothing of it runs any more once `abandonner` has returned.
struct TacheChat {
    using Fin = asio::experimental::concurrent_channel<void(boost::system::error_code)>;

    asio::any_io_executor executeur;  // the task's strand
    std::shared_ptr<asio::cancellation_signal> signal;
    std::shared_ptr<Fin> fin = std::make_shared<Fin>(asio::system_executor(), 1);  // told once the task has ended

    asio::awaitable<void> abandonner() const {
        // A cancellation signal is only emitted from the task's own strand.
        asio::dispatch(executeur, [signal = signal] { signal->emit(asio::cancellation_type::terminal); });
        co_await fin->async_receive(asio::as_tuple(asio::use_awaitable));
    }
};

}  // namespace chat
