#pragma once
// A channel between threads, first in first out, with many senders and one receiver on a plain thread
// (the engine's, or a command's waiting for the engine): Asio's own unbounded channel (lib/canal.hpp),
// whose receiver waits through an io_context of its own and the injected clock. The receiver learns when
// every sender is gone; a sender learns when the receiver is.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <boost/asio/experimental/awaitable_operators.hpp>

#include "lib/attente_fil.hpp"
#include "lib/canal.hpp"
#include "lib/horloge.hpp"
#include "lib/resultat.hpp"

namespace speedrun {

inline constexpr std::string_view texte_envoi_ferme = "sending on a closed channel";
inline constexpr std::string_view texte_reception_fermee = "receiving on a closed channel";

template <class T>
class Emetteur {
public:
    explicit Emetteur(EmetteurCanal<T> canal) : canal_(std::move(canal)) {}

    Resultat<void> envoyer(T message) {
        if (!canal_.envoyer(std::move(message))) return echec(std::string(texte_envoi_ferme));
        return {};
    }

private:
    EmetteurCanal<T> canal_;
};

enum class Reception { message, delai, ferme };

template <class T>
class Recepteur {
public:
    explicit Recepteur(std::shared_ptr<Horloge> horloge)
        : horloge_(std::move(horloge)),
          contexte_(std::make_unique<asio::io_context>()),
          minuterie_(horloge_->minuterie(contexte_->get_executor())) {}
    Recepteur(Recepteur&&) noexcept = default;
    Recepteur& operator=(Recepteur&&) noexcept = default;

    Emetteur<T> emetteur() const { return Emetteur<T>(canal_->emetteur()); }

    // The next message without waiting.
    std::optional<T> essayer() { return canal_->essayer(); }

    // The next message, waiting at most `delai` by the clock; nothing at the deadline or once every
    // sender is gone (`etat` says which).
    std::optional<T> attendre_pendant(Horloge::duration delai, Reception* etat = nullptr) {
        auto issue = executer_sur_ce_fil(*contexte_, recevoir_avant(horloge_->maintenant() + delai));
        if (etat != nullptr) *etat = issue.first;
        return std::move(issue.second);
    }

private:
    asio::awaitable<std::pair<Reception, std::optional<T>>> recevoir_avant(Horloge::time_point echeance) {
        using namespace asio::experimental::awaitable_operators;
        auto fin = co_await (canal_->recevoir() || ::attendre_jusqua(*minuterie_, echeance));
        if (fin.index() == 1) co_return std::pair{Reception::delai, std::optional<T>()};
        auto message = std::move(std::get<0>(fin));
        const auto etat = message ? Reception::message : Reception::ferme;
        co_return std::pair{etat, std::move(message)};
    }

    std::shared_ptr<Horloge> horloge_;
    std::unique_ptr<RecepteurCanal<T>> canal_ = std::make_unique<RecepteurCanal<T>>();
    std::unique_ptr<asio::io_context> contexte_;
    std::unique_ptr<Minuterie> minuterie_;
};

template <class T>
std::pair<Emetteur<T>, Recepteur<T>> canal(std::shared_ptr<Horloge> horloge = horloge_systeme()) {
    Recepteur<T> recepteur(std::move(horloge));
    auto emetteur = recepteur.emetteur();
    return {std::move(emetteur), std::move(recepteur)};
}

}  // namespace speedrun
