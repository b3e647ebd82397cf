// The unbounded channel: a value sent right after a cancelled wait is kept, the wake-up that ended the
// wait never reaches the receiver as a value, and what is queued when the last sender goes is received
// before the end.

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <vector>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/io_context.hpp>

#include "lib/canal.hpp"

namespace {

// One wait of the receiver, abortable through `signal`; `fin` holds what ended it.
struct Attente {
    asio::cancellation_signal signal;
    std::optional<std::optional<int>> recu;
    std::optional<std::exception_ptr> fin;

    void lancer(asio::io_context& contexte, RecepteurCanal<int>& recepteur) {
        asio::co_spawn(contexte,
                       [](RecepteurCanal<int>& r, Attente& a) -> asio::awaitable<void> {
                           a.recu = co_await r.recevoir();
                       }(recepteur, *this),
                       asio::bind_cancellation_slot(signal.slot(), [this](std::exception_ptr e) { fin = e; }));
    }
};

bool annulee(const std::exception_ptr& e) {
    try {
        if (e) std::rethrow_exception(e);
    } catch (const boost::system::system_error& erreur) {
        return erreur.code() == asio::error::operation_aborted;
    }
    return false;
}

}  // namespace

TEST(Canal, ValeurEnvoyeeApresUneAttenteAnnuleeGardee) {
    asio::io_context contexte;
    RecepteurCanal<int> recepteur;
    auto emetteur = recepteur.emetteur();

    Attente attente;
    attente.lancer(contexte, recepteur);
    contexte.poll();
    attente.signal.emit(asio::cancellation_type::terminal);
    contexte.poll();
    ASSERT_TRUE(attente.fin);
    EXPECT_TRUE(annulee(*attente.fin));
    EXPECT_FALSE(attente.recu);

    // Before the next wait starts: the value is queued, in order with the next one.
    EXPECT_TRUE(emetteur.envoyer(1));
    EXPECT_TRUE(emetteur.envoyer(2));
    EXPECT_EQ(recepteur.essayer(), 1);
    Attente suivante;
    suivante.lancer(contexte, recepteur);
    contexte.restart();
    contexte.poll();
    EXPECT_EQ(suivante.recu, std::optional<std::optional<int>>(2));
}

TEST(Canal, ReveilDUneAttenteDejaServieIgnore) {
    asio::io_context contexte;
    RecepteurCanal<int> recepteur;
    std::optional<EmetteurCanal<int>> emetteur(recepteur.emetteur());

    // The value completes the wait, then the cancellation comes before the waiter runs: the value is its
    // answer, and the wake-up the cancellation left behind is no value.
    Attente attente;
    attente.lancer(contexte, recepteur);
    contexte.poll();
    EXPECT_TRUE(emetteur->envoyer(7));
    attente.signal.emit(asio::cancellation_type::terminal);
    contexte.restart();
    contexte.poll();
    EXPECT_EQ(attente.recu, std::optional<std::optional<int>>(7));
    EXPECT_EQ(recepteur.essayer(), std::nullopt);

    Attente suivante;
    suivante.lancer(contexte, recepteur);
    contexte.restart();
    contexte.poll();
    EXPECT_FALSE(suivante.fin);  // still waiting: the wake-up did not end it
    EXPECT_TRUE(emetteur->envoyer(8));
    contexte.restart();
    contexte.poll();
    EXPECT_EQ(suivante.recu, std::optional<std::optional<int>>(8));

    // The last sender gone: the next wait ends with nothing.
    emetteur.reset();
    Attente derniere;
    derniere.lancer(contexte, recepteur);
    contexte.restart();
    contexte.poll();
    ASSERT_TRUE(derniere.recu);
    EXPECT_EQ(*derniere.recu, std::nullopt);
}

TEST(Canal, CeQuiAttendQuandLeDernierEmetteurPartEstRecuAvantLaFin) {
    asio::io_context contexte;
    RecepteurCanal<int> recepteur;
    std::optional<EmetteurCanal<int>> emetteur(recepteur.emetteur());
    auto copie = std::make_optional(*emetteur);
    EXPECT_TRUE(emetteur->envoyer(1));
    EXPECT_TRUE(copie->envoyer(2));
    EXPECT_TRUE(emetteur->envoyer(3));
    emetteur.reset();
    copie.reset();

    // Nobody was waiting: the values are queued, in order, and then the end.
    EXPECT_EQ(recepteur.essayer(), 1);
    for (const std::optional<int> attendue : {std::optional<int>(2), std::optional<int>(3), std::optional<int>()}) {
        Attente attente;
        attente.lancer(contexte, recepteur);
        contexte.restart();
        contexte.poll();
        ASSERT_TRUE(attente.recu);
        EXPECT_EQ(*attente.recu, attendue);
    }
    // Ended: a later wait ends at once too.
    Attente apres;
    apres.lancer(contexte, recepteur);
    contexte.restart();
    contexte.poll();
    ASSERT_TRUE(apres.recu);
    EXPECT_EQ(*apres.recu, std::nullopt);
}
