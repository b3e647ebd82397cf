#include "aides/horloge_manuelle.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/execution/context.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/asio/query.hpp>

namespace aides {

using Gestionnaire = asio::any_completion_handler<void(boost::system::error_code)>;

struct HorlogeManuelle::Etat {
    struct Attente {
        Horloge::time_point echeance;
        std::uint64_t minuterie;
        asio::any_io_executor executeur;
        Gestionnaire gestionnaire;
    };

    mutable std::mutex mutex;
    // Held, before `mutex`, from taking a wait out to handing it to its executor, and by a context's
    // shutdown while it drops its waits: a context never goes while a wait is being handed to it (Asio
    // wakes the context's thread after releasing its own lock, so the hand-over could otherwise still be
    // signalling a context its thread had already destroyed).
    std::mutex remise;
    Horloge::time_point maintenant{std::chrono::hours(1)};  // any fixed origin will do
    std::uint64_t prochain = 1;
    std::map<std::uint64_t, Attente> attentes;

    static void achever(Attente attente, boost::system::error_code ec) {
        asio::post(attente.executeur, [g = std::move(attente.gestionnaire), ec]() mutable { std::move(g)(ec); });
    }
};

namespace {

// The waits of a manual clock belong to their executor's context, as an Asio timer's do: when the context
// shuts down (its runtime goes), they are dropped without running, and the coroutines they would resume
// go with them. Kept by the clock, a wait whose coroutine holds the clock (through a timer of it) would
// keep both alive for ever.
class AttentesDuContexte final : public asio::execution_context::service {
public:
    static inline asio::execution_context::id id;

    explicit AttentesDuContexte(asio::execution_context& contexte) : asio::execution_context::service(contexte) {}

    static void inscrire(const asio::any_io_executor& executeur, const std::shared_ptr<HorlogeManuelle::Etat>& etat) {
        auto& service = asio::use_service<AttentesDuContexte>(asio::query(executeur, asio::execution::context));
        std::lock_guard v(service.mutex_);
        std::erase_if(service.horloges_, [](const auto& h) { return h.expired(); });
        if (std::ranges::none_of(service.horloges_, [&](const auto& h) { return h.lock() == etat; })) {
            service.horloges_.push_back(etat);
        }
    }

private:
    void shutdown() override {
        std::vector<std::weak_ptr<HorlogeManuelle::Etat>> horloges;
        {
            std::lock_guard v(mutex_);
            horloges.swap(horloges_);
        }
        for (const auto& faible : horloges) {
            const auto etat = faible.lock();
            if (!etat) continue;
            std::vector<HorlogeManuelle::Etat::Attente> abandonnees;
            {
                std::lock_guard r(etat->remise);
                std::lock_guard v(etat->mutex);
                for (auto it = etat->attentes.begin(); it != etat->attentes.end();) {
                    if (&asio::query(it->second.executeur, asio::execution::context) != &context()) {
                        ++it;
                        continue;
                    }
                    abandonnees.push_back(std::move(it->second));
                    it = etat->attentes.erase(it);
                }
            }
            // Released here, outside the clock's lock: a coroutine that goes may cancel a timer of it.
        }
    }

    std::mutex mutex_;
    std::vector<std::weak_ptr<HorlogeManuelle::Etat>> horloges_;
};

class MinuterieManuelle final : public Minuterie {
public:
    MinuterieManuelle(std::shared_ptr<HorlogeManuelle::Etat> etat, asio::any_io_executor executeur)
        : etat_(std::move(etat)), executeur_(std::move(executeur)) {
        std::lock_guard v(etat_->mutex);
        id_ = etat_->prochain++;
    }
    ~MinuterieManuelle() override { annuler(); }

    void expirer_a(time_point echeance) override {
        annuler();
        echeance_ = echeance;
    }

    asio::any_io_executor executeur() const override { return executeur_; }

    void annuler() override {
        std::vector<HorlogeManuelle::Etat::Attente> annulees;
        std::lock_guard r(etat_->remise);
        {
            std::lock_guard v(etat_->mutex);
            for (auto it = etat_->attentes.begin(); it != etat_->attentes.end();) {
                if (it->second.minuterie != id_) {
                    ++it;
                    continue;
                }
                annulees.push_back(std::move(it->second));
                it = etat_->attentes.erase(it);
            }
        }
        for (auto& a : annulees) HorlogeManuelle::Etat::achever(std::move(a), asio::error::operation_aborted);
    }

private:
    void lancer(asio::any_io_executor executeur, Gestionnaire gestionnaire) override {
        std::unique_lock v(etat_->mutex);
        if (echeance_ <= etat_->maintenant) {
            v.unlock();
            std::lock_guard r(etat_->remise);
            HorlogeManuelle::Etat::achever({echeance_, id_, std::move(executeur), std::move(gestionnaire)}, {});
            return;
        }
        const auto numero = etat_->prochain++;
        // Set while the wait cannot yet be reached by `avancer`: a cancellation either finds it or comes
        // after its end.
        auto slot = asio::get_associated_cancellation_slot(gestionnaire);
        if (slot.is_connected()) {
            slot.assign([faible = std::weak_ptr(etat_), numero](asio::cancellation_type) {
                auto etat = faible.lock();
                if (!etat) return;
                std::lock_guard r(etat->remise);
                std::unique_lock v(etat->mutex);
                auto it = etat->attentes.find(numero);
                if (it == etat->attentes.end()) return;
                auto attente = std::move(it->second);
                etat->attentes.erase(it);
                v.unlock();
                HorlogeManuelle::Etat::achever(std::move(attente), asio::error::operation_aborted);
            });
        }
        AttentesDuContexte::inscrire(executeur, etat_);
        etat_->attentes.emplace(numero,
                                HorlogeManuelle::Etat::Attente{echeance_, id_, std::move(executeur), std::move(gestionnaire)});
    }

    std::shared_ptr<HorlogeManuelle::Etat> etat_;
    asio::any_io_executor executeur_;
    std::uint64_t id_ = 0;
    time_point echeance_{};
};

}  // namespace

HorlogeManuelle::HorlogeManuelle() : etat_(std::make_shared<Etat>()) {}

Horloge::time_point HorlogeManuelle::maintenant() const {
    std::lock_guard v(etat_->mutex);
    return etat_->maintenant;
}

std::unique_ptr<Minuterie> HorlogeManuelle::minuterie(asio::any_io_executor executeur) {
    return std::make_unique<MinuterieManuelle>(etat_, std::move(executeur));
}

void HorlogeManuelle::avancer(duration duree) {
    // Earliest deadline first. A multimap rather than a sort: Asio's type-erased handlers cannot be
    // move-assigned in this version.
    std::multimap<time_point, Etat::Attente> dues;
    std::lock_guard r(etat_->remise);
    {
        std::lock_guard v(etat_->mutex);
        etat_->maintenant += duree;
        for (auto it = etat_->attentes.begin(); it != etat_->attentes.end();) {
            if (it->second.echeance > etat_->maintenant) {
                ++it;
                continue;
            }
            dues.emplace(it->second.echeance, std::move(it->second));
            it = etat_->attentes.erase(it);
        }
    }
    for (auto& [echeance, a] : dues) Etat::achever(std::move(a), {});
}

std::size_t HorlogeManuelle::attentes() const {
    std::lock_guard v(etat_->mutex);
    return etat_->attentes.size();
}

}  // namespace aides
