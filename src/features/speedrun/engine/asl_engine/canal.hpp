#pragma once
// An unbounded channel between threads, first in first out, with many senders and one receiver. The
// receiver learns when every sender is gone; a sender learns when the receiver is.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "features/speedrun/engine/timer/chrono.hpp"
#include "lib/resultat.hpp"

namespace speedrun {

namespace detail_canal {

template <class T>
struct Etat {
    std::mutex mutex;
    std::condition_variable arrivee;
    std::deque<T> file;
    std::size_t emetteurs = 0;
    bool recepteur_parti = false;
};

}  // namespace detail_canal

inline constexpr std::string_view texte_envoi_ferme = "sending on a closed channel";
inline constexpr std::string_view texte_reception_fermee = "receiving on a closed channel";

template <class T>
class Emetteur {
public:
    explicit Emetteur(std::shared_ptr<detail_canal::Etat<T>> etat) : etat_(std::move(etat)) { compter(+1); }
    Emetteur(const Emetteur& autre) : etat_(autre.etat_) { compter(+1); }
    Emetteur(Emetteur&& autre) noexcept = default;
    Emetteur& operator=(Emetteur autre) noexcept {
        std::swap(etat_, autre.etat_);
        return *this;
    }
    ~Emetteur() { compter(-1); }

    Resultat<void> envoyer(T message) {
        {
            std::lock_guard verrou(etat_->mutex);
            if (etat_->recepteur_parti) return echec(std::string(texte_envoi_ferme));
            etat_->file.push_back(std::move(message));
        }
        etat_->arrivee.notify_one();
        return {};
    }

private:
    void compter(int pas) {
        if (!etat_) return;
        {
            std::lock_guard verrou(etat_->mutex);
            etat_->emetteurs += static_cast<std::size_t>(pas);
        }
        if (pas < 0) etat_->arrivee.notify_all();
    }

    std::shared_ptr<detail_canal::Etat<T>> etat_;
};

enum class Reception { message, delai, ferme };

template <class T>
class Recepteur {
public:
    explicit Recepteur(std::shared_ptr<detail_canal::Etat<T>> etat) : etat_(std::move(etat)) {}
    Recepteur(Recepteur&&) noexcept = default;
    Recepteur& operator=(Recepteur&&) noexcept = default;
    ~Recepteur() {
        if (!etat_) return;
        std::deque<T> restants;
        std::lock_guard verrou(etat_->mutex);
        etat_->recepteur_parti = true;
        restants.swap(etat_->file);
    }

    // The next message without waiting.
    std::optional<T> essayer() {
        std::lock_guard verrou(etat_->mutex);
        return prendre();
    }

    // The next message, waiting at most until `echeance`; nothing at the deadline or once every sender is
    // gone (`etat` says which).
    std::optional<T> attendre_jusqu_a(Instant echeance, Reception* etat = nullptr) {
        std::unique_lock verrou(etat_->mutex);
        etat_->arrivee.wait_until(verrou, echeance, [&] { return !etat_->file.empty() || etat_->emetteurs == 0; });
        auto message = prendre();
        if (etat != nullptr) *etat = message ? Reception::message : etat_->emetteurs == 0 ? Reception::ferme : Reception::delai;
        return message;
    }

private:
    std::optional<T> prendre() {
        if (etat_->file.empty()) return std::nullopt;
        std::optional<T> message(std::move(etat_->file.front()));
        etat_->file.pop_front();
        return message;
    }

    std::shared_ptr<detail_canal::Etat<T>> etat_;
};

template <class T>
std::pair<Emetteur<T>, Recepteur<T>> canal() {
    auto etat = std::make_shared<detail_canal::Etat<T>>();
    return {Emetteur<T>(etat), Recepteur<T>(etat)};
}

}  // namespace speedrun
