#pragma once
// A clock that moves only when the test says so. `avancer` sets the time forward and completes, each on
// its waiter's executor, the waits whose deadline it reaches; nothing else ever makes a wait fall due.
//   auto horloge = std::make_shared<aides::HorlogeManuelle>();
//   auto client = ObsClient::nouveau(reglages, horloge);
//   horloge->avancer(10s);   // every request sent at the start times out now, not before

#include <memory>

#include "lib/horloge.hpp"

namespace aides {

class HorlogeManuelle final : public Horloge {
public:
    HorlogeManuelle();

    time_point maintenant() const override;
    std::unique_ptr<Minuterie> minuterie(asio::any_io_executor executeur) override;

    // Callable from any thread. The completions are posted before it returns.
    void avancer(duration duree);
    // Waits under way, on every timer of this clock.
    std::size_t attentes() const;

    struct Etat;

private:
    std::shared_ptr<Etat> etat_;
};

}  // namespace aides
