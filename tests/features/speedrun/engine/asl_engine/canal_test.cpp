// CTest labels: tsan
// The channel between the speedrun commands and the engine's thread: in order, its receiver's wait ends
// at a message, at the deadline of its clock, or once every sender is gone; a sender learns when the
// receiver is gone.

#include <gtest/gtest.h>

#include <future>

#include "aides/horloge_manuelle.hpp"
#include "aides/processus.hpp"
#include "features/speedrun/engine/asl_engine/canal.hpp"

using namespace std::chrono_literals;

TEST(CanalMoteur, AttenteFinieParUnMessageLEcheanceOuLaFermeture) {
    auto horloge = std::make_shared<aides::HorlogeManuelle>();
    auto [emetteur, recepteur] = speedrun::canal<int>(horloge);
    const auto attendre = [&](Horloge::duration delai) {
        return std::async(std::launch::async, [&recepteur, delai] {
            speedrun::Reception etat = speedrun::Reception::message;
            auto recu = recepteur.attendre_pendant(delai, &etat);
            return std::pair{recu, etat};
        });
    };

    ASSERT_TRUE(emetteur.envoyer(1));
    ASSERT_TRUE(emetteur.envoyer(2));
    EXPECT_EQ(recepteur.essayer(), 1);
    EXPECT_EQ(recepteur.attendre_pendant(1h), 2);  // queued: taken without waiting

    // Nothing comes: the wait ends at its deadline by the clock, and only then.
    auto delai = attendre(50ms);
    ASSERT_TRUE(aides::attendre_que([&] { return horloge->attentes() == 1; }, 30s));
    horloge->avancer(49ms);
    EXPECT_EQ(delai.wait_for(0s), std::future_status::timeout);
    horloge->avancer(1ms);
    EXPECT_EQ(delai.get(), std::pair(std::optional<int>(), speedrun::Reception::delai));

    // A message sent from another thread during the wait ends it.
    auto message = attendre(1h);
    ASSERT_TRUE(aides::attendre_que([&] { return horloge->attentes() == 1; }, 30s));
    ASSERT_TRUE(emetteur.envoyer(3));
    EXPECT_EQ(message.get(), std::pair(std::optional<int>(3), speedrun::Reception::message));

    // A copy of the sender keeps the channel open; once both are gone, the wait learns it at once.
    auto copie = std::make_optional(emetteur);
    { auto perdu = std::move(emetteur); }
    ASSERT_TRUE(copie->envoyer(4));
    EXPECT_EQ(recepteur.essayer(), 4);
    copie.reset();
    EXPECT_EQ(attendre(1h).get(), std::pair(std::optional<int>(), speedrun::Reception::ferme));
}

TEST(CanalMoteur, EnvoiRefuseUneFoisLeRecepteurParti) {
    auto [emetteur, recepteur] = speedrun::canal<std::string>();
    { auto parti = std::move(recepteur); }
    EXPECT_EQ(emetteur.envoyer("x"), Resultat<void>(echec("sending on a closed channel")));
}
