#pragma once
// Deadlines for waits on work done by other processes (the program, WebKit, OBS, a browser), counted in
// the time that work could have had rather than on the wall clock: while more tasks are ready to run than
// there are cores, a second of the wall clock gives each of them only a share of a core, and counts as
// that share. A deadline a quiet machine meets with room to spare is then met as well by a machine whose
// every core is busy, and a wait that will never succeed still ends (the load factor is capped).
//
//   aides::Echeance echeance(30s);
//   while (!pret()) { if (echeance.depassee()) return false; sleep… }

#include <chrono>

namespace aides {

// How many tasks share each core right now, never less than 1 nor more than `facteur_charge_max`: the
// tasks ready to run on the whole machine (the caller itself excepted) divided by the cores this process
// may use.
double facteur_charge();
inline constexpr double facteur_charge_max = 12.0;

class Echeance {
public:
    explicit Echeance(std::chrono::milliseconds delai);
    // True once the time counted since construction reaches the delay; each call adds the wall time since
    // the previous one, divided by the load factor it measures.
    bool depassee();

private:
    std::chrono::milliseconds delai_;
    std::chrono::steady_clock::time_point dernier_;
    double compte_ms_ = 0;
};

}  // namespace aides
