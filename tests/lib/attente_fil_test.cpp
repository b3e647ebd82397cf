// CTest labels: tsan
// The waits of a plain thread: each ends at the first of its deadline by the injected clock, a wake-up or
// a stop from another thread, or a descriptor that becomes readable; and an operation awaited with a bound
// answers, or is left running past the bound of the clock.

#include <gtest/gtest.h>

#include <unistd.h>

#include <future>

#include "aides/horloge_manuelle.hpp"
#include "aides/processus.hpp"
#include "lib/attente_fil.hpp"
#include "lib/runtime.hpp"

using namespace std::chrono_literals;

namespace {

struct Tube {
    int lecture = -1, ecriture = -1;
    Tube() {
        int fd[2];
        EXPECT_EQ(::pipe(fd), 0);
        lecture = fd[0];
        ecriture = fd[1];
    }
    ~Tube() {
        ::close(lecture);
        ::close(ecriture);
    }
};

// Starts a wait of `attente` on a thread of its own; its issue is read once it ends.
std::future<AttenteFil::Issue> attendre_ailleurs(AttenteFil& attente, Horloge::duration duree, int descripteur = -1) {
    return std::async(std::launch::async, [&attente, duree, descripteur] { return attente.attendre_pendant(duree, descripteur); });
}

bool en_attente_sur(aides::HorlogeManuelle& horloge, std::size_t attentes) {
    return aides::attendre_que([&] { return horloge.attentes() == attentes; }, 30s);
}

}  // namespace

TEST(AttenteFil, ChaqueAttenteFinitParCeQuiArriveEnPremier) {
    enum class Fin { echeance, reveil, descripteur, arret };
    struct Cas {
        const char* nom;
        Fin fin;
        AttenteFil::Issue attendue;
    };
    for (const auto& cas : {Cas{"l'échéance de l'horloge", Fin::echeance, AttenteFil::Issue::echeance},
                            Cas{"un réveil d'un autre fil", Fin::reveil, AttenteFil::Issue::reveil},
                            Cas{"un descripteur lisible", Fin::descripteur, AttenteFil::Issue::descripteur},
                            Cas{"un arrêt", Fin::arret, AttenteFil::Issue::arret}}) {
        SCOPED_TRACE(cas.nom);
        auto horloge = std::make_shared<aides::HorlogeManuelle>();
        AttenteFil attente(horloge);
        Tube tube;
        auto issue = attendre_ailleurs(attente, 100ms, tube.lecture);
        // The wait is on the clock's timer: no time of the wall clock ends it.
        ASSERT_TRUE(en_attente_sur(*horloge, 1));
        switch (cas.fin) {
            case Fin::echeance:
                horloge->avancer(99ms);
                EXPECT_EQ(horloge->attentes(), 1u);
                horloge->avancer(1ms);
                break;
            case Fin::reveil: attente.reveiller(); break;
            case Fin::descripteur: ASSERT_EQ(::write(tube.ecriture, "x", 1), 1); break;
            case Fin::arret: attente.arreter(); break;
        }
        EXPECT_EQ(issue.get(), cas.attendue);
        // The deadline that lost the race is no longer waited for.
        EXPECT_EQ(horloge->attentes(), 0u);
    }
}

TEST(AttenteFil, ReveilEtArretAvantLAttenteLaTerminentAussitot) {
    auto horloge = std::make_shared<aides::HorlogeManuelle>();
    AttenteFil attente(horloge);
    attente.reveiller();
    attente.reveiller();
    EXPECT_EQ(attente.attendre_pendant(1h), AttenteFil::Issue::reveil);
    // Both wake-ups were answered by the one look: the next wait waits.
    auto suivante = attendre_ailleurs(attente, 10ms);
    ASSERT_TRUE(en_attente_sur(*horloge, 1));
    horloge->avancer(10ms);
    EXPECT_EQ(suivante.get(), AttenteFil::Issue::echeance);

    attente.arreter();
    EXPECT_TRUE(attente.arrete());
    EXPECT_EQ(attente.attendre_pendant(1h), AttenteFil::Issue::arret);
    EXPECT_EQ(attente.attendre_pendant(1h), AttenteFil::Issue::arret);  // and every wait after
}

TEST(AttenteFil, OperationAttendueAuPlusJusquAUneEcheanceDeLHorloge) {
    Runtime runtime{1, 1};
    auto horloge = std::make_shared<aides::HorlogeManuelle>();

    // Done before its bound: its result.
    const auto valeur = attendre_au_plus(runtime.executeur(), []() -> asio::awaitable<int> { co_return 7; }(), *horloge,
                                         horloge->maintenant() + 5s);
    EXPECT_EQ(valeur, std::optional<int>(7));

    // Stuck past its bound: nothing, and it runs on by itself until it ends.
    auto liberation = std::make_shared<RecepteurCanal<int>>();
    auto liberer = liberation->emetteur();
    auto finie = std::make_shared<std::promise<void>>();
    const auto bloquee = [](std::shared_ptr<RecepteurCanal<int>> r, std::shared_ptr<std::promise<void>> f) -> asio::awaitable<void> {
        co_await r->recevoir();
        f->set_value();
    };
    auto issue = std::async(std::launch::async, [&] {
        return attendre_au_plus(runtime.executeur(), bloquee(liberation, finie), *horloge, horloge->maintenant() + 5s);
    });
    ASSERT_TRUE(en_attente_sur(*horloge, 1));
    horloge->avancer(5s);
    EXPECT_FALSE(issue.get());
    liberer.envoyer(1);
    EXPECT_EQ(finie->get_future().wait_for(30s), std::future_status::ready);
    runtime.arreter();
}
