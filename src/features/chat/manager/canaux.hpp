#pragma once
// The chat's unbounded channels and the handle of its tasks, usable from any thread. A waiting coroutine
// is resumed on its own executor, never inside the caller's call, as a continuation of the caller. A wait
// can be cancelled by the caller's cancellation slot (e.g. lost in a race): it then ends with
// `operation_aborted`. Senders never wait; the one receiver waits for a value or for every sender's end.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/defer.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/system/error_code.hpp>

#include "lib/asio.hpp"

namespace chat {

namespace detail_canaux {

using Reveil = std::move_only_function<void(boost::system::error_code)>;

// Waiters of one channel, guarded by the channel's mutex.
struct Attentes {
    std::uint64_t prochain = 0;
    std::vector<std::pair<std::uint64_t, Reveil>> liste;

    std::vector<Reveil> tout_prendre() {
        std::vector<Reveil> pris;
        pris.reserve(liste.size());
        for (auto& [id, reveil] : liste) pris.push_back(std::move(reveil));
        liste.clear();
        return pris;
    }
    std::optional<Reveil> retirer(std::uint64_t id) {
        for (auto it = liste.begin(); it != liste.end(); ++it) {
            if (it->first == id) {
                auto reveil = std::move(it->second);
                liste.erase(it);
                return reveil;
            }
        }
        return std::nullopt;
    }
};

template <class Gestionnaire>
Reveil faire_reveil(Gestionnaire gestionnaire) {
    auto travail = asio::make_work_guard(asio::get_associated_executor(gestionnaire));
    return [g = std::move(gestionnaire), t = std::move(travail)](boost::system::error_code ec) mutable {
        auto ex = t.get_executor();
        asio::defer(ex, [g = std::move(g), ec, t = std::move(t)]() mutable { std::move(g)(ec); });
    };
}

// Suspends until `pret()` holds (checked under the mutex) or the wait is cancelled. `Etat` has `mutex`
// and `attentes`.
template <class Etat, class Pret, class Jeton = asio::use_awaitable_t<>>
auto attendre(std::shared_ptr<Etat> etat, Pret pret, Jeton jeton = {}) {
    return asio::async_initiate<Jeton, void(boost::system::error_code)>(
        [](auto gestionnaire, std::shared_ptr<Etat> etat, Pret pret) {
            auto slot = asio::get_associated_cancellation_slot(gestionnaire);
            auto reveil = faire_reveil(std::move(gestionnaire));
            std::unique_lock verrou(etat->mutex);
            if (pret()) {
                verrou.unlock();
                reveil({});
                return;
            }
            const auto id = etat->attentes.prochain++;
            etat->attentes.liste.emplace_back(id, std::move(reveil));
            verrou.unlock();
            if (slot.is_connected()) {
                slot.assign([etat, id](asio::cancellation_type) {
                    std::unique_lock v(etat->mutex);
                    auto retire = etat->attentes.retirer(id);
                    v.unlock();
                    if (retire) (*retire)(asio::error::operation_aborted);
                });
            }
        },
        jeton, std::move(etat), std::move(pret));
}

inline void reveiller(std::vector<Reveil> reveils) {
    for (auto& r : reveils) r({});
}

}  // namespace detail_canaux

// ---- Unbounded channel ----

template <class T>
struct EtatCanal {
    std::mutex mutex;
    std::deque<T> file;
    std::size_t emetteurs = 0;
    bool recepteur_present = true;
    detail_canaux::Attentes attentes;
};

template <class T>
class EmetteurCanal {
public:
    explicit EmetteurCanal(std::shared_ptr<EtatCanal<T>> etat) : etat_(std::move(etat)) {
        std::lock_guard v(etat_->mutex);
        ++etat_->emetteurs;
    }
    EmetteurCanal(const EmetteurCanal& autre) : EmetteurCanal(autre.etat_) {}
    EmetteurCanal(EmetteurCanal&&) noexcept = default;
    EmetteurCanal& operator=(const EmetteurCanal&) = delete;
    EmetteurCanal& operator=(EmetteurCanal&&) = delete;
    ~EmetteurCanal() {
        if (!etat_) return;
        std::unique_lock v(etat_->mutex);
        if (--etat_->emetteurs > 0) return;
        auto reveils = etat_->attentes.tout_prendre();
        v.unlock();
        detail_canaux::reveiller(std::move(reveils));
    }

    // Never waits. False when the receiver is gone (the value is dropped).
    bool envoyer(T valeur) {
        std::unique_lock v(etat_->mutex);
        if (!etat_->recepteur_present) return false;
        etat_->file.push_back(std::move(valeur));
        auto reveils = etat_->attentes.tout_prendre();
        v.unlock();
        detail_canaux::reveiller(std::move(reveils));
        return true;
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
        std::lock_guard v(etat_->mutex);
        etat_->recepteur_present = false;
        etat_->file.clear();
    }

    EmetteurCanal<T> emetteur() const { return EmetteurCanal<T>(etat_); }

    // The next value without waiting, if one is queued.
    std::optional<T> essayer() {
        std::lock_guard v(etat_->mutex);
        if (etat_->file.empty()) return std::nullopt;
        T valeur = std::move(etat_->file.front());
        etat_->file.pop_front();
        return valeur;
    }

    // The next value; none once every sender is gone and the queue is empty.
    asio::awaitable<std::optional<T>> recevoir() {
        for (;;) {
            {
                std::lock_guard v(etat_->mutex);
                if (!etat_->file.empty()) {
                    T valeur = std::move(etat_->file.front());
                    etat_->file.pop_front();
                    co_return valeur;
                }
                if (etat_->emetteurs == 0) co_return std::nullopt;
            }
            auto* e = etat_.get();
            auto attente = detail_canaux::attendre(etat_, [e] { return !e->file.empty() || e->emetteurs == 0; },
                                                   asio::use_awaitable);
            co_await std::move(attente);
        }
    }

private:
    std::shared_ptr<EtatCanal<T>> etat_;
};

// The handle of one of the chat's tasks: aborting it cancels the task at its next suspension point.
struct TacheChat {
    asio::any_io_executor executeur;  // the task's strand
    std::shared_ptr<asio::cancellation_signal> signal;

    void abandonner() const {
        // A cancellation signal is only emitted from the task's own strand.
        asio::dispatch(executeur, [signal = signal] { signal->emit(asio::cancellation_type::terminal); });
    }
};

}  // namespace chat
