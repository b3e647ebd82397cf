#pragma once
// A cell: a value behind an asynchronous mutex, as the program's shared state cells are. The mutex is
// Asio's own channel with room for one token: taking it puts the token in, releasing takes it out. A
// coroutine that finds it taken waits for its turn, suspended (not its thread); a release hands it to
// the longest waiter, resumed on its own executor, never inside the releaser's call. A free cell is
// taken at once, without a round trip through the executor. A waiter's cancellation ends its wait.
//   auto acces = co_await cellule.verrouiller();
//   acces->connecte = true;   // released when `acces` goes out of scope

#include <optional>
#include <utility>

#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/system_executor.hpp>
#include <boost/system/error_code.hpp>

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

    MutexAsync() : jeton_(asio::system_executor(), 1) {}
    MutexAsync(const MutexAsync&) = delete;
    MutexAsync& operator=(const MutexAsync&) = delete;

    asio::awaitable<Verrou> verrouiller() {
        if (auto libre = essayer()) co_return std::move(*libre);
        co_await jeton_.async_send(boost::system::error_code{}, asio::use_awaitable);
        co_return Verrou(this);
    }

    std::optional<Verrou> essayer() {
        if (!jeton_.try_send(boost::system::error_code{})) return std::nullopt;
        return Verrou(this);
    }

private:
    // Takes the token out; the longest waiter's token goes in, and that waiter holds the mutex.
    void liberer() { jeton_.try_receive([](boost::system::error_code) {}); }

    asio::experimental::concurrent_channel<void(boost::system::error_code)> jeton_;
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

    asio::awaitable<Acces> verrouiller() { co_return Acces(co_await mutex_.verrouiller(), valeur_); }
    std::optional<Acces> essayer() {
        auto verrou = mutex_.essayer();
        if (!verrou) return std::nullopt;
        return Acces(std::move(*verrou), valeur_);
    }

private:
    MutexAsync mutex_;
    T valeur_{};
};
