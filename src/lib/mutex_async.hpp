#pragma once
// An asynchronous mutex: a coroutine that finds it taken is suspended, not its thread. Waiters are served
// in arrival order, each resumed on its own executor. `Cellule<T>` pairs one with the value it guards.
//   auto acces = co_await cellule.verrouiller();
//   acces->connecte = true;   // released when `acces` goes out of scope
//
// A free mutex is taken by `Cellule::verrouiller` without a round trip through the executor. A waiter is
// resumed as a continuation of the releaser (`defer`): when the releaser runs on a thread of the waiter's
// own pool, the waiter runs on that thread once the releaser's handler returns, instead of waking another.

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

#include <boost/asio/async_result.hpp>
#include <boost/asio/defer.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/system_executor.hpp>

#include "lib/asio.hpp"

class MutexAsync {
public:
    class Verrou {
    public:
        Verrou() = default;
        explicit Verrou(MutexAsync* mutex) : mutex_(mutex) {}
        Verrou(Verrou&& autre) noexcept : mutex_(std::exchange(autre.mutex_, nullptr)) {}
        Verrou& operator=(Verrou&& autre) noexcept {
            if (this != &autre) {
                liberer();
                mutex_ = std::exchange(autre.mutex_, nullptr);
            }
            return *this;
        }
        ~Verrou() { liberer(); }
        explicit operator bool() const { return mutex_ != nullptr; }
        void liberer() {
            if (auto* m = std::exchange(mutex_, nullptr)) m->liberer();
        }

    private:
        MutexAsync* mutex_ = nullptr;
    };

    MutexAsync() = default;
    MutexAsync(const MutexAsync&) = delete;
    MutexAsync& operator=(const MutexAsync&) = delete;

    template <class Jeton = asio::use_awaitable_t<>>
    auto verrouiller(Jeton jeton = {}) {
        return asio::async_initiate<Jeton, void(Verrou)>(
            [this](auto gestionnaire) {
                auto travail =
                    asio::make_work_guard(asio::get_associated_executor(gestionnaire, asio::system_executor()));
                // The waiter resumes on its own executor, never inside the releaser's call.
                Reveil reveil = [g = std::move(gestionnaire), t = std::move(travail)](Verrou v) mutable {
                    auto ex = t.get_executor();
                    asio::defer(ex, [g = std::move(g), v = std::move(v), t = std::move(t)]() mutable {
                        std::move(g)(std::move(v));
                    });
                };
                std::unique_lock verrou(etat_);
                if (!pris_) {
                    pris_ = true;
                    verrou.unlock();
                    reveil(Verrou(this));
                    return;
                }
                attente_.push_back(std::move(reveil));
            },
            jeton);
    }

    std::optional<Verrou> essayer() {
        std::lock_guard verrou(etat_);
        if (pris_) return std::nullopt;
        pris_ = true;
        return Verrou(this);
    }

private:
    void liberer() {
        std::unique_lock verrou(etat_);
        if (attente_.empty()) {
            pris_ = false;
            return;
        }
        auto suivant = std::move(attente_.front());
        attente_.pop_front();
        verrou.unlock();
        // The mutex passes straight to the next waiter: it stays taken.
        suivant(Verrou(this));
    }

    std::mutex etat_;
    bool pris_ = false;
    using Reveil = std::move_only_function<void(Verrou)>;
    std::deque<Reveil> attente_;
};

template <class T>
class Cellule {
public:
    class Acces {
    public:
        Acces(MutexAsync::Verrou verrou, T& valeur) : verrou_(std::move(verrou)), valeur_(&valeur) {}
        T& operator*() const { return *valeur_; }
        T* operator->() const { return valeur_; }

    private:
        MutexAsync::Verrou verrou_;
        T* valeur_;
    };

    Cellule() = default;
    explicit Cellule(T valeur) : valeur_(std::move(valeur)) {}

    asio::awaitable<Acces> verrouiller() {
        if (auto libre = mutex_.essayer()) co_return Acces(std::move(*libre), valeur_);
        auto verrou = co_await mutex_.verrouiller(asio::use_awaitable);
        co_return Acces(std::move(verrou), valeur_);
    }
    std::optional<Acces> essayer() {
        auto verrou = mutex_.essayer();
        if (!verrou) return std::nullopt;
        return Acces(std::move(*verrou), valeur_);
    }

private:
    MutexAsync mutex_;
    T valeur_{};
};
