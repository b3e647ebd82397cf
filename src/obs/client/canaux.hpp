#pragma once
// The three channels of the OBS connection, usable from any thread. A waiting coroutine is resumed on its
// own executor, never inside the caller's call, as a continuation of the caller (`defer`: when the caller
// runs on a thread of the waiter's pool, the waiter follows on that thread instead of waking another).
// A wait on the first two can be cancelled by the caller's cancellation slot (e.g. lost in a race): it
// then ends with `operation_aborted`.
// - the stop signal: one sender, receivers that wait for a change of a boolean ("watch" channel);
// - the unbounded channel of outgoing texts: senders that never wait, one receiver;
// - the reply slot of one request: completed once by the session, awaited with a deadline that one timer
//   per client serves for every request in flight.

#include <chrono>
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
#include <boost/asio/defer.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/system/error_code.hpp>

#include "lib/asio.hpp"

namespace obs {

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

// ---- Stop signal ----

struct EtatSignal {
    std::mutex mutex;
    bool valeur = false;
    std::uint64_t version = 0;
    bool emetteur_present = true;
    std::size_t recepteurs = 0;
    detail_canaux::Attentes attentes;
};

class RecepteurArret {
public:
    explicit RecepteurArret(std::shared_ptr<EtatSignal> etat) : etat_(std::move(etat)) {
        std::lock_guard v(etat_->mutex);
        ++etat_->recepteurs;
        vu_ = etat_->version;
    }
    RecepteurArret(const RecepteurArret& autre) : RecepteurArret(autre.etat_) {}
    RecepteurArret& operator=(const RecepteurArret&) = delete;
    ~RecepteurArret() {
        std::lock_guard v(etat_->mutex);
        --etat_->recepteurs;
    }

    // The current value, without waiting; does not count as seen.
    bool lire() const {
        std::lock_guard v(etat_->mutex);
        return etat_->valeur;
    }
    bool emetteur_present() const {
        std::lock_guard v(etat_->mutex);
        return etat_->emetteur_present;
    }

    // Completes when the signal holds a value this receiver has not seen yet, or at once when the sender
    // is gone. Throws `operation_aborted` when cancelled.
    asio::awaitable<void> changement() {
        auto etat = etat_;
        co_await detail_canaux::attendre(etat, [this, e = etat.get()] {
            return e->version != vu_ || !e->emetteur_present;
        }, asio::use_awaitable);
        std::lock_guard v(etat_->mutex);
        vu_ = etat_->version;
    }

private:
    std::shared_ptr<EtatSignal> etat_;
    std::uint64_t vu_ = 0;
};

class EmetteurArret {
public:
    EmetteurArret() : etat_(std::make_shared<EtatSignal>()) {}
    EmetteurArret(EmetteurArret&&) noexcept = default;
    EmetteurArret& operator=(EmetteurArret&& autre) noexcept {
        if (this != &autre) {
            lacher();
            etat_ = std::move(autre.etat_);
        }
        return *this;
    }
    ~EmetteurArret() { lacher(); }

    RecepteurArret abonner() const { return RecepteurArret(etat_); }
    std::size_t recepteurs() const {
        std::lock_guard v(etat_->mutex);
        return etat_->recepteurs;
    }
    void envoyer(bool valeur) {
        std::unique_lock v(etat_->mutex);
        etat_->valeur = valeur;
        ++etat_->version;
        auto reveils = etat_->attentes.tout_prendre();
        v.unlock();
        detail_canaux::reveiller(std::move(reveils));
    }

private:
    void lacher() {
        if (!etat_) return;
        std::unique_lock v(etat_->mutex);
        etat_->emetteur_present = false;
        auto reveils = etat_->attentes.tout_prendre();
        v.unlock();
        detail_canaux::reveiller(std::move(reveils));
        etat_.reset();
    }

    std::shared_ptr<EtatSignal> etat_;
};

// ---- Unbounded channel of outgoing texts ----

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
            auto etat = etat_;
            co_await detail_canaux::attendre(etat, [e = etat.get()] { return !e->file.empty() || e->emetteurs == 0; },
                                             asio::use_awaitable);
        }
    }

private:
    std::shared_ptr<EtatCanal<T>> etat_;
};

// ---- Reply slots of the requests in flight, and their deadlines ----

enum class IssueAttente { valeur, abandon, delai };

namespace detail_canaux {

using ReveilIssue = std::move_only_function<void(IssueAttente)>;

// A slot as the deadline list sees it. Guarded by its `Echeancier`'s mutex.
struct Maillon {
    std::chrono::steady_clock::time_point echeance{};
    Maillon* precedent = nullptr;
    Maillon* suivant = nullptr;
    bool inscrit = false;  // in the list: its request waits, and nothing has woken it yet
    std::optional<ReveilIssue> attente;
};

template <class Gestionnaire>
ReveilIssue faire_reveil_issue(Gestionnaire gestionnaire) {
    auto travail = asio::make_work_guard(asio::get_associated_executor(gestionnaire));
    return [g = std::move(gestionnaire), t = std::move(travail)](IssueAttente issue) mutable {
        auto ex = t.get_executor();
        asio::defer(ex, [g = std::move(g), issue, t = std::move(t)]() mutable { std::move(g)(issue); });
    };
}

}  // namespace detail_canaux

// The deadlines of one client's requests, and the one timer that serves them all. Every request waits
// the same delay from its own send, so deadlines nearly always arrive in order: a new one goes at the end
// of the list, and the timer only ever waits for the first. A slot completed or abandoned leaves the list
// at once, without touching the timer; when the timer fires it wakes every slot that is due and waits
// again for the new first one (about once per delay under steady traffic, not once per request).
// The timer lives as long as it waits: nothing here outlives the executor it was started on.
class Echeancier : public std::enable_shared_from_this<Echeancier> {
public:
    using Horloge = std::chrono::steady_clock;

    // Guards the list and the state of every slot registered here.
    std::mutex mutex;

    // A timer to start for the first deadline.
    struct Armement {
        std::uint64_t generation;
        Horloge::time_point echeance;
    };

    // With `mutex` held: links `maillon`, due at `echeance`. Answers a timer to start (with `armer`, once
    // the mutex is released) when none is waiting, or when the one waiting is due later.
    std::optional<Armement> inscrire(detail_canaux::Maillon& maillon, Horloge::time_point echeance) {
        maillon.echeance = echeance;
        maillon.inscrit = true;
        detail_canaux::Maillon* avant = dernier_;
        while (avant && avant->echeance > echeance) avant = avant->precedent;
        maillon.precedent = avant;
        maillon.suivant = avant ? avant->suivant : premier_;
        (maillon.suivant ? maillon.suivant->precedent : dernier_) = &maillon;
        (avant ? avant->suivant : premier_) = &maillon;
        if (arme_ && expiration_ <= echeance) return std::nullopt;
        arme_ = true;
        expiration_ = echeance;
        return Armement{++generation_, echeance};
    }

    // With `mutex` held: unlinks `maillon` if it is linked.
    void retirer(detail_canaux::Maillon& maillon) {
        if (!maillon.inscrit) return;
        (maillon.precedent ? maillon.precedent->suivant : premier_) = maillon.suivant;
        (maillon.suivant ? maillon.suivant->precedent : dernier_) = maillon.precedent;
        maillon.precedent = maillon.suivant = nullptr;
        maillon.inscrit = false;
    }

    // Starts the timer that `inscrire` asked for, on `executeur`.
    void armer(asio::any_io_executor executeur, Armement armement) {
        attendre(std::make_shared<asio::steady_timer>(std::move(executeur), armement.echeance), armement.generation);
    }

private:
    void attendre(std::shared_ptr<asio::steady_timer> minuterie, std::uint64_t generation) {
        auto& m = *minuterie;
        m.async_wait([moi = shared_from_this(), minuterie = std::move(minuterie),
                      generation](boost::system::error_code ec) mutable {
            if (!ec) moi->echoir(std::move(minuterie), generation);
        });
    }

    // Wakes the slots that are due; the current timer then waits for the next deadline, if any. A timer
    // replaced by an earlier one (a shorter delay set meanwhile) only wakes what is due, and stops.
    void echoir(std::shared_ptr<asio::steady_timer> minuterie, std::uint64_t generation) {
        std::vector<detail_canaux::ReveilIssue> reveils;
        std::optional<Horloge::time_point> suivante;
        {
            std::lock_guard verrou(mutex);
            const auto maintenant = Horloge::now();
            while (premier_ && premier_->echeance <= maintenant) {
                auto& maillon = *premier_;
                retirer(maillon);
                if (maillon.attente) reveils.push_back(std::move(*maillon.attente));
                maillon.attente.reset();
            }
            if (generation == generation_) {
                if (premier_) {
                    expiration_ = premier_->echeance;
                    suivante = expiration_;
                } else {
                    arme_ = false;
                }
            }
        }
        for (auto& reveil : reveils) reveil(IssueAttente::delai);
        if (suivante) {
            minuterie->expires_at(*suivante);
            attendre(std::move(minuterie), generation);
        }
    }

    detail_canaux::Maillon* premier_ = nullptr;
    detail_canaux::Maillon* dernier_ = nullptr;
    bool arme_ = false;  // a timer of `generation_` waits for `expiration_`
    Horloge::time_point expiration_{};
    std::uint64_t generation_ = 0;
};

template <class T>
struct EtatReponse : detail_canaux::Maillon {
    explicit EtatReponse(std::shared_ptr<Echeancier> e) : echeancier(std::move(e)) {}
    EtatReponse(const EtatReponse&) = delete;
    EtatReponse& operator=(const EtatReponse&) = delete;
    ~EtatReponse() {
        std::lock_guard verrou(echeancier->mutex);
        echeancier->retirer(*this);
    }

    std::shared_ptr<Echeancier> echeancier;  // its mutex guards what follows
    std::optional<T> valeur;
    bool abandonne = false;
};

// The session's end of a slot: completes it once; dropping it without a value abandons the slot.
template <class T>
class EmetteurReponse {
public:
    explicit EmetteurReponse(std::shared_ptr<EtatReponse<T>> etat) : etat_(std::move(etat)) {}
    EmetteurReponse(EmetteurReponse&&) noexcept = default;
    EmetteurReponse& operator=(EmetteurReponse&& autre) noexcept {
        if (this != &autre) {
            finir(std::nullopt);
            etat_ = std::move(autre.etat_);
        }
        return *this;
    }
    ~EmetteurReponse() { finir(std::nullopt); }

    void completer(T valeur) { finir(std::move(valeur)); }

private:
    void finir(std::optional<T> valeur) {
        if (!etat_) return;
        const IssueAttente issue = valeur ? IssueAttente::valeur : IssueAttente::abandon;
        std::optional<detail_canaux::ReveilIssue> attente;
        {
            std::lock_guard v(etat_->echeancier->mutex);
            if (valeur) etat_->valeur = std::move(valeur);
            else etat_->abandonne = true;
            attente = std::move(etat_->attente);
            etat_->attente.reset();
            etat_->echeancier->retirer(*etat_);
        }
        if (attente) (*attente)(issue);
        etat_.reset();
    }

    std::shared_ptr<EtatReponse<T>> etat_;
};

// Waits at most `delai` (from now) for the slot; the caller then reads it with `prendre_reponse`, where a
// value that came with the deadline is still found.
template <class T, class Jeton = asio::use_awaitable_t<>>
auto attendre_reponse(std::shared_ptr<EtatReponse<T>> etat, std::chrono::steady_clock::duration delai,
                      Jeton jeton = {}) {
    return asio::async_initiate<Jeton, void(IssueAttente)>(
        [delai](auto gestionnaire, std::shared_ptr<EtatReponse<T>> etat) {
            auto executeur = asio::get_associated_executor(gestionnaire);
            auto reveil = detail_canaux::faire_reveil_issue(std::move(gestionnaire));
            auto& echeancier = *etat->echeancier;
            std::unique_lock v(echeancier.mutex);
            if (etat->valeur || etat->abandonne) {
                v.unlock();
                reveil(etat->valeur ? IssueAttente::valeur : IssueAttente::abandon);
                return;
            }
            etat->attente.emplace(std::move(reveil));
            const auto armement = echeancier.inscrire(*etat, Echeancier::Horloge::now() + delai);
            v.unlock();
            if (armement) echeancier.armer(std::move(executeur), *armement);
        },
        jeton, std::move(etat));
}

template <class T>
std::pair<EmetteurReponse<T>, std::shared_ptr<EtatReponse<T>>> creer_reponse(std::shared_ptr<Echeancier> echeancier) {
    auto etat = std::make_shared<EtatReponse<T>>(std::move(echeancier));
    return {EmetteurReponse<T>(etat), etat};
}

template <class T>
std::optional<T> prendre_reponse(EtatReponse<T>& etat) {
    std::lock_guard v(etat.echeancier->mutex);
    return std::move(etat.valeur);
}

}  // namespace obs
