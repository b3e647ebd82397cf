#pragma once
// Several passes rescan the text after each rewrite, so a hostile block could make a translation run for
// minutes. Each translation gets a budget of scanning work proportional to its size; the scans of the
// rewriting loops and of bracket matching draw on it, and running out ends the translation as a failure
// (the caller then keeps the block unchanged). Outside a translation (a pass called on its own) there is
// no limit.

#include <cstddef>

namespace speedrun::transpiler {

// Thrown when the budget runs out; only the translator's failure guard catches it.
struct TravailEpuise {};

// Installs a budget on this thread for its lifetime.
class BudgetTravail {
public:
    explicit BudgetTravail(std::size_t limite);
    ~BudgetTravail();
    BudgetTravail(const BudgetTravail&) = delete;
    BudgetTravail& operator=(const BudgetTravail&) = delete;

private:
    std::size_t precedent_;
    bool actif_precedent_;
};

// Records `octets` bytes of scanning; throws TravailEpuise past the limit.
void depenser(std::size_t octets);

// The budget of a block of `taille` bytes.
std::size_t budget_pour(std::size_t taille);

}  // namespace speedrun::transpiler
