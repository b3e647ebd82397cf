#pragma once
// An unbounded channel between threads, first in first out, many senders and one receiver: Asio's own
// concurrent channel, with room for every value. Senders never wait; a send fails only once the receiver
// is gone. The receiver waits in a coroutine (any executor, a plain thread's own included: see
// lib/attente_fil.hpp), and learns when the last sender is gone once it has taken what was queued.
// A waiting coroutine is resumed on its own executor, never inside the sender's call. A wait can be
// cancelled by the caller's cancellation slot (e.g. lost in a race): it then ends with `operation_aborted`.
//   RecepteurCanal<int> recepteur;
//   auto emetteur = recepteur.emetteur();          // copy it to every sender
//   emetteur.envoyer(1);
//   std::optional<int> valeur = co_await recepteur.recevoir();   // nothing once every sender is gone
//
// Boost 1.81's channel, once a waiting receive is cancelled, refuses every `try_send` until the next
// receive starts: a value sent in between was dropped (a viewer's picture never asked, a chat command
// lost while the session was changing). So a cancelled wait is never cancelled in the channel: it is woken
// by an empty element sent by the cancellation itself, and empty elements are skipped everywhere else.
// Its `close` also drops what is queued: the last sender does not close it, it sends an empty element
// behind its values, and the receiver that finds every sender gone takes what is left before it ends.

#include <atomic>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/experimental/channel_error.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/system_executor.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/system/error_code.hpp>
#include <boost/system/system_error.hpp>

#include "lib/asio.hpp"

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
    EmetteurCanal& operator=(EmetteurCanal autre) noexcept {
        std::swap(etat_, autre.etat_);
        return *this;
    }
    ~EmetteurCanal() {
        // Behind every value sent: the receiver takes them, then learns that nothing more will come.
        if (etat_ && --etat_->emetteurs == 0) etat_->canal.try_send(boost::system::error_code{}, std::optional<T>{});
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

    // Whether every sender is gone; what they sent may still be queued.
    bool abandonne() const { return etat_->emetteurs.load() == 0; }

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
            // A wake-up: this wait's own when it was cancelled, the last sender's, or one left by an
            // earlier cancelled wait that a value had already completed.
            if (annulation.cancelled() != asio::cancellation_type::none) {
                throw boost::system::system_error(asio::error::operation_aborted);
            }
            // Every sender gone: nothing more comes, and what they sent is queued already. Once that is
            // taken, the channel is closed: a later wait ends at once.
            if (abandonne()) {
                auto reste = essayer();
                if (!reste) etat_->canal.close();
                co_return reste;
            }
        }
    }

private:
    std::shared_ptr<EtatCanal<T>> etat_;
};
