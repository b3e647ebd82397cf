// CTest labels: tsan
// The asynchronous mutex of the cells: a free cell is taken without a round trip through the executor,
// waiters are served in arrival order, each on its own executor and never inside the releaser's call.

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>

#include "lib/mutex_async.hpp"

namespace {

asio::awaitable<void> prendre_souvent(Cellule<int>& cellule, int fois) {
    for (int i = 0; i < fois; ++i) {
        auto acces = co_await cellule.verrouiller();
        ++*acces;
    }
}

}  // namespace

TEST(MutexAsync, CelluleLibrePriseSansPasserParLExecuteur) {
    // The handlers run are counted: a lock that went through the executor would add one per lock.
    for (const int fois : {1, 1000}) {
        asio::io_context contexte;
        Cellule<int> cellule(0);
        asio::co_spawn(contexte, prendre_souvent(cellule, fois), asio::detached);
        const auto gestionnaires = contexte.run();
        EXPECT_LE(gestionnaires, 3u) << fois;
        auto acces = cellule.essayer();
        ASSERT_TRUE(acces);
        EXPECT_EQ(**acces, fois);
    }
}

namespace {

struct Journal {
    std::vector<int> ordre;
    bool libere = false;          // set by the holder right after it released the cell
    bool repris_dans_liberation = false;
    std::vector<std::thread::id> fils;
};

asio::awaitable<void> attendre_tour(Cellule<int>& cellule, int numero, Journal& journal) {
    auto acces = co_await cellule.verrouiller();
    if (!journal.libere) journal.repris_dans_liberation = true;
    journal.ordre.push_back(numero);
    journal.fils.push_back(std::this_thread::get_id());
}

}  // namespace

TEST(MutexAsync, AttentesServiesDansLOrdreSurLeurPropreExecuteur) {
    asio::io_context contexte;
    asio::io_context autre;  // a waiter of another executor is resumed there
    Cellule<int> cellule(0);
    Journal journal;

    auto tenu = cellule.essayer();
    ASSERT_TRUE(tenu);
    EXPECT_FALSE(cellule.essayer());  // taken: the try fails without waiting

    asio::co_spawn(contexte, attendre_tour(cellule, 1, journal), asio::detached);
    contexte.poll();  // waiter 1 queues
    asio::co_spawn(autre, attendre_tour(cellule, 2, journal), asio::detached);
    autre.poll();  // waiter 2 queues
    asio::co_spawn(contexte, attendre_tour(cellule, 3, journal), asio::detached);
    contexte.poll();  // waiter 3 queues
    EXPECT_TRUE(journal.ordre.empty());

    tenu.reset();  // hands the cell to waiter 1, resumed later on its own executor
    journal.libere = true;
    contexte.restart();
    contexte.poll();  // waiter 1 runs and releases to waiter 2, which belongs to `autre`
    EXPECT_EQ(journal.ordre, (std::vector<int>{1}));
    std::thread fil_autre([&] { autre.restart(); autre.run(); });
    fil_autre.join();  // waiter 2 runs on that thread, then hands the cell to waiter 3
    contexte.restart();
    contexte.run();
    EXPECT_EQ(journal.ordre, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(journal.repris_dans_liberation);
    ASSERT_EQ(journal.fils.size(), 3u);
    EXPECT_EQ(journal.fils[0], std::this_thread::get_id());
    EXPECT_NE(journal.fils[1], std::this_thread::get_id());
    EXPECT_EQ(journal.fils[2], std::this_thread::get_id());
    EXPECT_TRUE(cellule.essayer());  // free again
}

// A waiter whose wait is cancelled (a task abandoned while it waits) gives up its turn: the next one
// gets the cell, and the abandoned one never touches it.
TEST(MutexAsync, AttenteAnnuleeCedeSonTour) {
    asio::io_context contexte;
    Cellule<int> cellule(0);
    auto tenu = cellule.essayer();
    ASSERT_TRUE(tenu);
    asio::cancellation_signal signal;
    std::optional<std::exception_ptr> fin_abandonnee;
    asio::co_spawn(
        contexte,
        [&]() -> asio::awaitable<void> {
            auto acces = co_await cellule.verrouiller();
            *acces = 99;
        },
        asio::bind_cancellation_slot(signal.slot(), [&](std::exception_ptr e) { fin_abandonnee = e; }));
    contexte.poll();
    Journal journal;
    journal.libere = true;
    asio::co_spawn(contexte, attendre_tour(cellule, 2, journal), asio::detached);
    contexte.poll();
    signal.emit(asio::cancellation_type::terminal);
    contexte.poll();
    ASSERT_TRUE(fin_abandonnee.has_value());
    EXPECT_TRUE(*fin_abandonnee) << "the abandoned wait ends with an error";
    tenu.reset();
    contexte.restart();
    contexte.poll();
    EXPECT_EQ(journal.ordre, (std::vector<int>{2}));
    auto acces = cellule.essayer();
    ASSERT_TRUE(acces);
    EXPECT_EQ(**acces, 0);
}
